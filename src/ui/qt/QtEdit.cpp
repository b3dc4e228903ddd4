// Edits and memos.
#include "ui/qt/QtEdit.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTextBlock>

#include "ui/graphics/FontEngine.h"
#include "ui/qt/QtText.h"

namespace ui {

namespace {

// True only for a whole CR LF pair; a lone CR or LF, or a CR as the last byte, counts as an
// ordinary character.
bool LineBreakAt(const std::string& text, std::size_t at) {
  return at + 1 < text.size() && text[at] == '\r' && text[at + 1] == '\n';
}

// What the widget shows for the model's text.
QString DisplayText(const TCustomEdit& edit, bool memo) {
  const std::string& text = edit.Text();
  // A memo never masks its text, so its password character is ignored here and in
  // DoClipboardAction.
  if (edit.PasswordChar() != 0 && !memo) {
    // One mask character for each shown character rather than each byte, so that the positions
    // QtSelection computes from the real text also fit the masked one.
    int characters = QtTextPosition(text, static_cast<int>(text.size()), false);
    return QString(characters, QStringFromAnsi(std::string(1, edit.PasswordChar())).at(0));
  }
  QString shown = QStringFromAnsi(text);
  if (memo) shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  return shown;
}

// The model's selection in the widget's positions: start and end.
std::pair<int, int> QtSelection(const TCustomEdit& edit, bool memo) {
  const std::string& text = edit.Text();
  // Start and end are converted separately, because a byte length has no fixed length in
  // characters: it depends on which characters it spans.
  return {QtTextPosition(text, edit.SelStart(), memo), QtTextPosition(text, edit.SelStart() + edit.SelLength(), memo)};
}

// The two widget positions may come in either order, as a memo passes its anchor and caret; the
// model gets the smaller one as its start and a length in bytes.
void SetModelSelection(TCustomEdit& edit, int qtStart, int qtEnd, bool memo) {
  const std::string& text = edit.Text();
  int start = AnsiTextPosition(text, std::min(qtStart, qtEnd), memo);
  int end = AnsiTextPosition(text, std::max(qtStart, qtEnd), memo);
  // The peers' two signals can report the same state twice, so a selection the model has already
  // is not set again.
  if (start == edit.SelStart() && end - start == edit.SelLength()) return;
  edit.SetSelStart(start);
  edit.SetSelLength(end - start);
}

enum class ClipboardAction { None, Copy, Cut, Paste, SelectAll };

// QKeyEvent::matches follows the platform's key bindings, so alternatives to the usual Ctrl
// combinations are recognized wherever the platform defines them.
ClipboardAction ClipboardActionOf(const QKeyEvent& event) {
  if (event.matches(QKeySequence::Copy)) return ClipboardAction::Copy;
  if (event.matches(QKeySequence::Cut)) return ClipboardAction::Cut;
  if (event.matches(QKeySequence::Paste)) return ClipboardAction::Paste;
  if (event.matches(QKeySequence::SelectAll)) return ClipboardAction::SelectAll;
  return ClipboardAction::None;
}

// The clipboard keys of an edit, done on the model as the edit control does
// them: no copying out of a password edit, nothing changed in a read-only
// one, pasted text cut to MaxLength.
void DoClipboardAction(TCustomEdit& edit, ClipboardAction action, bool memo) {
  QClipboard* clipboard = QGuiApplication::clipboard();
  bool secret = edit.PasswordChar() != 0 && !memo;
  // A copy taken before anything changes; its size in bytes is also the length that Cut erases.
  std::string selected = edit.SelText();
  switch (action) {
    case ClipboardAction::None: return;
    case ClipboardAction::SelectAll: edit.SelectAll(); return;
    case ClipboardAction::Copy:
      if (!secret && !selected.empty()) clipboard->setText(QStringFromAnsi(selected));
      return;
    case ClipboardAction::Cut: {
      if (secret || edit.ReadOnly() || selected.empty()) return;
      // The clipboard is filled before the text is erased, and a read-only or password edit has
      // returned by now with both untouched.
      clipboard->setText(QStringFromAnsi(selected));
      std::string text = edit.Text();
      int start = edit.SelStart();
      text.erase(static_cast<std::size_t>(start), selected.size());
      edit.SetTextByUser(text);
      // The caret is left where the removed text began.
      edit.SetSelStart(start);
      return;
    }
    case ClipboardAction::Paste: {
      if (edit.ReadOnly()) return;
      QString pasted = clipboard->text();
      if (memo) {
        // Pairs are reduced to LF first, so that the next step turns every LF into CR LF without
        // doubling the CR of a pair already there.
        pasted.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        pasted.replace('\n', QStringLiteral("\r\n"));
      } else {
        // One line: an edit keeps what comes before the first line break.
        pasted = pasted.section(QRegularExpression("[\r\n]"), 0, 0);
      }
      // Converted before measuring, since MaxLength and the selection are counted in bytes of the
      // ANSI text.
      std::string inserted = AnsiFromQString(pasted);
      std::string text = edit.Text();
      int start = edit.SelStart();
      int length = edit.SelLength();
      if (edit.MaxLength() > 0) {
        // The selected bytes are about to go, so they count as free room: with MaxLength 10, a
        // text of 8 and 3 selected, 10 - (8 - 3) = 5 bytes fit. A text already over the limit
        // gives 0, and the paste then just removes the selection.
        int room = std::max(0, edit.MaxLength() - (static_cast<int>(text.size()) - length));
        if (static_cast<int>(inserted.size()) > room) inserted.resize(static_cast<std::size_t>(room));
      }
      // With nothing selected the length is 0 and this is a plain insertion at the caret.
      text.replace(static_cast<std::size_t>(start), static_cast<std::size_t>(length), inserted);
      edit.SetTextByUser(text);
      edit.SetSelStart(start + static_cast<int>(inserted.size()));
      return;
    }
  }
}

}  // namespace

// Converts the text before the position and counts the result, so double-byte characters count as
// the widget counts them. In "a", CR, LF, "b", byte 3 is position 2 when line breaks are one,
// otherwise 3. Negative positions become 0, and those past the end become the end.
int QtTextPosition(const std::string& ansi, int bytePosition, bool lineBreaksAreOne) {
  std::size_t end = std::min(ansi.size(), static_cast<std::size_t>(std::max(0, bytePosition)));
  QString prefix = QStringFromAnsi(std::string_view(ansi).substr(0, end));
  if (lineBreaksAreOne) prefix.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  return static_cast<int>(prefix.size());
}

// The inverse of QtTextPosition: walks the ANSI text one shown character at a time. In "a", CR,
// LF, "b", position 2 with line breaks as one steps from 0 to 1 and then over the pair to byte 3.
// A position past the end yields the text's size.
int AnsiTextPosition(const std::string& ansi, int qtPosition, bool lineBreaksAreOne) {
  const FontEngine& engine = CurrentFontEngine();
  std::size_t at = 0;
  for (int position = 0; position < qtPosition && at < ansi.size(); ++position)
    at = lineBreaksAreOne && LineBreakAt(ansi, at) ? at + 2 : engine.NextCharIndex(ansi, at);
  return static_cast<int>(at);
}

QtEditPeer::QtEditPeer(TCustomEdit& edit) : QtWinControlPeer(edit, new QLineEdit(QtParentWidgetFor(edit))) {
  auto* line = static_cast<QLineEdit*>(Widget());
  // The built-in menu and dropped text would edit the widget directly, and the model's text would
  // no longer match what is shown.
  line->setContextMenuPolicy(Qt::NoContextMenu);
  line->setDragEnabled(false);
  line->setAcceptDrops(false);
  // Both signals are needed: a caret moving without a selection raises only the second one. When
  // both come for one action, SetModelSelection drops the repeat.
  QObject::connect(line, &QLineEdit::selectionChanged, &Context(), [this] { SelectionChangedByUser(); });
  QObject::connect(line, &QLineEdit::cursorPositionChanged, &Context(), [this] { SelectionChangedByUser(); });
}

void QtEditPeer::Apply(unsigned what) {
  auto& line = static_cast<QLineEdit&>(*Widget());
  TCustomEdit& edit = Edit();
  switch (what) {
    case PeerText:
    case PeerPasswordChar:
      // setText drops the selection and moves the caret to the end, so the model's selection has
      // to be applied after it.
      line.setText(DisplayText(edit, false));
      ApplySelection();
      break;
    case PeerSelection: ApplySelection(); break;
    case PeerReadOnly: line.setReadOnly(edit.ReadOnly()); break;
    case PeerBorder:
    case PeerStyle: line.setFrame(edit.BorderStyle() == bsSingle); break;
    // MaxLength only limits typing, which the model does; text set by code is not cut.
    case PeerMaxLength: break;
    default: QtWinControlPeer::Apply(what);
  }
}

// Compares before setting. Without a selection, the widget's caret stands for both start and end,
// matching a model selection of length 0.
void QtEditPeer::ApplySelection() {
  auto& line = static_cast<QLineEdit&>(*Widget());
  auto [start, end] = QtSelection(Edit(), false);
  int currentStart = line.hasSelectedText() ? line.selectionStart() : line.cursorPosition();
  int currentEnd = line.hasSelectedText() ? line.selectionEnd() : line.cursorPosition();
  // An equal range is left alone because setSelection puts the caret at its end: a selection the
  // user is extending backwards would have its caret jump to the other side.
  if (currentStart == start && currentEnd == end) return;
  if (start == end)
    line.setCursorPosition(start);
  else
    line.setSelection(start, end - start);
}

void QtEditPeer::SelectionChangedByUser() {
  // Changes that Apply makes raise the same signals; they came from the model and must not be sent
  // back to it.
  if (FromModel() || !Widget()) return;
  auto& line = static_cast<QLineEdit&>(*Widget());
  int start = line.hasSelectedText() ? line.selectionStart() : line.cursorPosition();
  int end = line.hasSelectedText() ? line.selectionEnd() : line.cursorPosition();
  Deliver([&] { SetModelSelection(Edit(), start, end, false); });
}

bool QtEditPeer::KeyEvent(QKeyEvent& event) {
  // Only the press is examined, so releasing the key does not repeat the action.
  ClipboardAction action = event.type() == QEvent::KeyPress ? ClipboardActionOf(event) : ClipboardAction::None;
  // Handlers run by the key may destroy this peer; the token outlives it and is checked before
  // each later use of a member.
  std::shared_ptr<const bool> alive = AliveToken();
  bool taken = QtWinControlPeer::KeyEvent(event);
  // The model saw the key; if it still has this edit focused, the key does its clipboard work.
  if (*alive && action != ClipboardAction::None && Edit().Focused()) {
    DeliverFromQt([&] { DoClipboardAction(Edit(), action, false); });
    // Text the user changed is not told back to the peer: the widget would have it.
    if (*alive) Changed(PeerText);
  }
  return taken;
}

QtMemoPeer::QtMemoPeer(TCustomMemo& memo) : QtWinControlPeer(memo, new QPlainTextEdit(QtParentWidgetFor(memo))) {
  auto* text = static_cast<QPlainTextEdit*>(Widget());
  text->setContextMenuPolicy(Qt::NoContextMenu);
  text->setAcceptDrops(false);
  // Tab moves the focus on instead of being inserted by the widget.
  text->setTabChangesFocus(true);
  // In a scroll area such as QPlainTextEdit, the mouse events arrive at the viewport and not at
  // the widget itself.
  WatchInput(*text->viewport());
  QObject::connect(text, &QPlainTextEdit::selectionChanged, &Context(), [this] { SelectionChangedByUser(); });
  QObject::connect(text, &QPlainTextEdit::cursorPositionChanged, &Context(), [this] { SelectionChangedByUser(); });
}

void QtMemoPeer::Apply(unsigned what) {
  auto& text = static_cast<QPlainTextEdit&>(*Widget());
  TCustomMemo& memo = Memo();
  switch (what) {
    case PeerText:
    case PeerItems:
      // setPlainText resets the cursor, so the selection must follow it, as in the line edit.
      text.setPlainText(DisplayText(memo, true));
      ApplySelection();
      break;
    case PeerSelection: ApplySelection(); break;
    case PeerReadOnly:
      // setReadOnly chooses interaction flags of its own, so it has to run before they are
      // replaced below.
      text.setReadOnly(memo.ReadOnly());
      // A read-only memo still scrolls and selects by keyboard and mouse.
      if (memo.ReadOnly())
        text.setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
      break;
    case PeerWordWrap:
      text.setLineWrapMode(memo.WordWrap() ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
      // Wrapping decides whether a horizontal bar is shown, so the bars are worked out again.
      ApplyScrollBars();
      break;
    case PeerScrollBars: ApplyScrollBars(); break;
    case PeerAlignment: {
      // The option is a copy: it takes effect only when it is set on the document again.
      QTextOption option = text.document()->defaultTextOption();
      option.setAlignment(memo.Alignment() == taCenter         ? Qt::AlignHCenter
                          : memo.Alignment() == taRightJustify ? Qt::AlignRight
                                                               : Qt::AlignLeft);
      text.document()->setDefaultTextOption(option);
      break;
    }
    case PeerBorder:
    case PeerStyle: text.setFrameShape(memo.BorderStyle() == bsSingle ? QFrame::StyledPanel : QFrame::NoFrame); break;
    case PeerMaxLength: break;
    default: QtWinControlPeer::Apply(what);
  }
}

void QtMemoPeer::ApplyScrollBars() {
  auto& text = static_cast<QPlainTextEdit&>(*Widget());
  TScrollStyle bars = Memo().ScrollBars();
  bool vertical = bars == ssVertical || bars == ssBoth;
  bool horizontal = bars == ssHorizontal || bars == ssBoth;
  text.setVerticalScrollBarPolicy(vertical ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
  // Wrapped lines never exceed the width, so word wrap suppresses the horizontal bar even for
  // ssBoth.
  text.setHorizontalScrollBarPolicy(horizontal && !Memo().WordWrap() ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
}

void QtMemoPeer::ApplySelection() {
  auto& text = static_cast<QPlainTextEdit&>(*Widget());
  auto [start, end] = QtSelection(Memo(), true);
  // textCursor returns a copy; moving it changes nothing on screen until setTextCursor.
  QTextCursor cursor = text.textCursor();
  if (cursor.selectionStart() == start && cursor.selectionEnd() == end) return;
  cursor.setPosition(start);
  // KeepAnchor leaves the anchor at start, so the range between becomes the selection; with start
  // equal to end it is a bare caret.
  cursor.setPosition(end, QTextCursor::KeepAnchor);
  text.setTextCursor(cursor);
}

void QtMemoPeer::SelectionChangedByUser() {
  if (FromModel() || !Widget()) return;
  QTextCursor cursor = static_cast<QPlainTextEdit&>(*Widget()).textCursor();
  // The anchor lies after the position when the user selects backwards; SetModelSelection puts
  // them in order.
  int anchor = cursor.anchor();
  int position = cursor.position();
  Deliver([&] { SetModelSelection(Memo(), anchor, position, true); });
}

bool QtMemoPeer::KeyIsNative(const QKeyEvent& event) const {
  // Lines and pages are the widget's layout: the model has none.
  switch (event.key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown: return true;
    default: return false;
  }
}

// Works as QtEditPeer::KeyEvent does, but in memo mode, where pasted line breaks are kept as CR LF
// and no password character applies.
bool QtMemoPeer::KeyEvent(QKeyEvent& event) {
  ClipboardAction action = event.type() == QEvent::KeyPress ? ClipboardActionOf(event) : ClipboardAction::None;
  std::shared_ptr<const bool> alive = AliveToken();
  bool taken = QtWinControlPeer::KeyEvent(event);
  if (*alive && action != ClipboardAction::None && Memo().Focused()) {
    DeliverFromQt([&] { DoClipboardAction(Memo(), action, true); });
    if (*alive) Changed(PeerText);
  }
  return taken;
}

}  // namespace ui
