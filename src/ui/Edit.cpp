// TCustomEdit and TCustomMemo: text, caret and selection, typing.
#include "ui/Edit.h"

#include <algorithm>

#include "ui/VirtualKeys.h"
#include "ui/WindowStyles.h"

namespace ui {

// Keeps an edit's text, caret and selection in the model and changes them by typing, keys, edit
// messages or calls. Typed characters go from KeyPress through InsertTyped, which applies the
// read-only flag and the length limit, to SetSelText, which replaces the selection and calls
// SetText; TextChanged then fits the selection to the new text and fires OnChange. FSelStart and
// FSelLength count bytes of Text() and must stay within it, since SelText and SetSelText index
// with them directly. The memo adds line breaks, tabs and a line view that is computed from the
// same text.
TCustomEdit::TCustomEdit() {
  SetBounds(0, 0, 121, 21);
  SetTabStop(true);
  SetColor(clWindow);
  FFocusOnClick = true;
}

void TCustomEdit::SetMaxLength(int maxLength) {
  // Negative limits become 0, which InsertTyped takes as no limit. Text already longer than the
  // new limit is not cut.
  FMaxLength = std::max(0, maxLength);
  PeerChanged(PeerMaxLength);
}

void TCustomEdit::SetPasswordChar(char passwordChar) {
  if (passwordChar == FPasswordChar) return;
  FPasswordChar = passwordChar;
  PeerChanged(PeerPasswordChar);
  Invalidate();
}

void TCustomEdit::SetReadOnly(bool readOnly) {
  if (readOnly == FReadOnly) return;
  FReadOnly = readOnly;
  PeerChanged(PeerReadOnly);
}

void TCustomEdit::SetBorderStyle(TBorderStyle style) {
  if (style == FBorderStyle) return;
  FBorderStyle = style;
  // The border is part of the window's creation styles, so an existing window is made anew instead
  // of the peer being told of a change.
  RecreateWnd();
}

TRect TCustomEdit::NonClientInsets() const {
  return FBorderStyle == bsSingle ? TRect{2, 2, 2, 2} : TRect{};
}

void TCustomEdit::SetSelStart(int start) {
  int length = static_cast<int>(Text().size());
  FSelStart = std::clamp(start, 0, length);
  // Moving the start drops the selection, so code that wants a range has to call SetSelStart first
  // and SetSelLength second.
  FSelLength = 0;
  PeerChanged(PeerSelection);
}

void TCustomEdit::SetSelLength(int length) {
  int textLength = static_cast<int>(Text().size());
  // The upper bound depends on the start: with 10 characters and the start at 7, a length of 5
  // becomes 3.
  FSelLength = std::clamp(length, 0, textLength - FSelStart);
  PeerChanged(PeerSelection);
}

std::string TCustomEdit::SelText() const {
  return Text().substr(static_cast<std::size_t>(FSelStart), static_cast<std::size_t>(FSelLength));
}

void TCustomEdit::SetSelText(const std::string& text) {
  std::string value = Text();
  value.replace(static_cast<std::size_t>(FSelStart), static_cast<std::size_t>(FSelLength), text);
  // Worked out before SetText, because TextChanged may clamp FSelStart and an OnChange handler may
  // move it.
  int caret = FSelStart + static_cast<int>(text.size());
  SetText(value);
  // Measured against the text as it is now, since an OnChange handler may have replaced it with a
  // shorter one.
  FSelStart = std::min(caret, static_cast<int>(Text().size()));
  FSelLength = 0;
  PeerChanged(PeerSelection);
}

void TCustomEdit::SelectAll() {
  FSelStart = 0;
  FSelLength = static_cast<int>(Text().size());
  PeerChanged(PeerSelection);
}

void TCustomEdit::SetTextByUser(const std::string& text) {
  // Clears FTextInPeer on every way out, including an exception from an OnChange handler; a value
  // left behind would mark later text as already shown by the widget.
  struct TextInPeer {
    std::optional<std::string>& Text;
    ~TextInPeer() { Text.reset(); }
  } inPeer{FTextInPeer};
  // Has to be set before SetText, which is where the peer would be told of the new text.
  FTextInPeer = text;
  FModified = true;
  SetText(text);
}

void TCustomEdit::TextChanged() {
  int length = static_cast<int>(Text().size());
  // The start is clamped first because the length is clamped against it. With start 8 and length
  // 4, a text cut to 10 characters leaves 8 and 2. OnChange fires afterwards and so sees a valid
  // selection.
  FSelStart = std::min(FSelStart, length);
  FSelLength = std::min(FSelLength, length - FSelStart);
  Change();
}

void TCustomEdit::Change() {
  if (OnChange) OnChange(this);
}

void TCustomEdit::DoEnter() {
  // A memo is left out even when its AutoSelect is on, so entering it keeps the caret and
  // selection.
  if (FAutoSelect && !dynamic_cast<TCustomMemo*>(this)) SelectAll();
  TWinControl::DoEnter();
}

void TCustomEdit::InsertTyped(const std::string& text) {
  if (FReadOnly) return;
  std::string typed = text;
  if (FMaxLength > 0) {
    // The selected text is about to be replaced, so it does not count. With a limit of 10, 8
    // characters and 3 of them selected, there is room for 5, and longer input is cut to that.
    int room = FMaxLength - (static_cast<int>(Text().size()) - FSelLength);
    if (room <= 0) return;
    if (static_cast<int>(typed.size()) > room) typed.resize(static_cast<std::size_t>(room));
  }
  FModified = true;
  SetSelText(typed);
}

void TCustomEdit::KeyPress(char& key) {
  TWinControl::KeyPress(key);
  // The base call comes first so that a key handler can change the key or set it to 0 to swallow
  // it.
  if (key == 0 || FReadOnly) return;
  if (key == '\b') {
    // Backspace without a selection selects the character before the caret and deletes that. In
    // "abc" with the caret at 2, the selection becomes start 1, length 1, and the result is "ac"
    // with the caret at 1.
    if (FSelLength == 0 && FSelStart > 0) {
      --FSelStart;
      FSelLength = 1;
    }
    if (FSelLength > 0) {
      FModified = true;
      SetSelText("");
    }
    return;
  }
  // The cast keeps bytes from 128 up, which are negative where char is signed, from being dropped
  // as control characters.
  if (static_cast<unsigned char>(key) >= ' ') InsertTyped(std::string(1, key));
}

void TCustomEdit::KeyDown(WORD& key, TShiftState shift) {
  TWinControl::KeyDown(key, shift);
  int length = static_cast<int>(Text().size());
  switch (key) {
    // With a selection, Left and Right only collapse it to its near end; otherwise they move by
    // one. SetSelStart clamps, so neither can leave the text.
    case VK_LEFT: SetSelStart(FSelLength > 0 ? FSelStart : FSelStart - 1); break;
    case VK_RIGHT: SetSelStart(FSelLength > 0 ? FSelStart + FSelLength : FSelStart + 1); break;
    case VK_HOME: SetSelStart(0); break;
    case VK_END: SetSelStart(length); break;
    case VK_DELETE:
      if (FReadOnly) break;
      // Delete without a selection takes the character after the caret; at the end of the text
      // nothing happens and FModified stays as it was.
      if (FSelLength == 0 && FSelStart < length) FSelLength = 1;
      if (FSelLength > 0) {
        FModified = true;
        SetSelText("");
      }
      break;
    default: break;
  }
}

void TCustomEdit::CreateParams(TCreateParams& params) {
  TWinControl::CreateParams(params);
  params.WinClassName = "EDIT";
  params.Style |= ES_AUTOHSCROLL;
  if (FPasswordChar != 0) params.Style |= ES_PASSWORD;
  if (FReadOnly) params.Style |= ES_READONLY;
  if (FBorderStyle == bsSingle) params.ExStyle |= WS_EX_CLIENTEDGE;
}

void TCustomEdit::WndProc(TMessage& message) {
  switch (message.Msg) {
    case WM_GETDLGCODE:
      message.Result = DLGC_WANTCHARS | DLGC_WANTARROWS | DLGC_HASSETSEL;
      return;
    case EM_GETSEL:
      message.Result = MAKELPARAM(static_cast<WORD>(FSelStart), static_cast<WORD>(FSelStart + FSelLength));
      return;
    case EM_SETSEL: {
      // Going through the signed pointer-sized type lets a -1 sent in the unsigned WParam arrive
      // as -1.
      int start = static_cast<int>(static_cast<std::intptr_t>(message.WParam));
      int end = static_cast<int>(message.LParam);
      int length = static_cast<int>(Text().size());
      if (start < 0) {
        SetSelStart(length);
        return;
      }
      // A negative end means the end of the text, so 0 and -1 select everything. The ends may come
      // in either order: 7 and 3 give start 3, length 4.
      if (end < 0 || end > length) end = length;
      SetSelStart(std::min(start, end));
      SetSelLength(std::abs(end - start));
      return;
    }
    case EM_REPLACESEL:
      // A null pointer counts as empty text, which deletes the selection.
      SetSelText(message.LParam ? reinterpret_cast<const char*>(message.LParam) : "");
      return;
    case EM_LIMITTEXT:
      SetMaxLength(static_cast<int>(message.WParam));
      return;
    case EM_SETREADONLY:
      SetReadOnly(message.WParam != 0);
      message.Result = 1;
      return;
    case EM_SETPASSWORDCHAR:
      SetPasswordChar(static_cast<char>(message.WParam));
      return;
    default:
      TWinControl::WndProc(message);
  }
}

namespace {

// The memo's text as lines: split at CR LF; a final line break makes no empty last line.
std::vector<std::string> SplitLines(const std::string& text) {
  // "a\r\n\r\nb" gives "a", "" and "b"; "a\r\n" gives just "a"; empty text gives no lines. A lone
  // CR or LF stays inside its line.
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find("\r\n", start);
    if (end == std::string::npos) {
      lines.push_back(text.substr(start));
      break;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

std::string JoinLines(const std::vector<std::string>& lines) {
  std::string text;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) text += "\r\n";
    text += lines[i];
  }
  return text;
}

}  // namespace

// Presents the memo's text as a string list without storing lines. Each read splits the whole text
// again, so a loop over all lines costs quadratic time; each change splits, edits, joins and calls
// SetText, as any other text change does. It holds a reference to the memo and must not outlive
// it.
class TMemoStrings : public TStrings {
 public:
  explicit TMemoStrings(TCustomMemo& memo) : Memo(memo) {}

  int Count() const override { return static_cast<int>(SplitLines(Memo.Text()).size()); }
  std::string Strings(int index) const override {
    std::vector<std::string> lines = SplitLines(Memo.Text());
    CheckIndex(index, static_cast<int>(lines.size()));
    return lines[static_cast<std::size_t>(index)];
  }
  void SetStrings(int index, const std::string& value) override {
    std::vector<std::string> lines = SplitLines(Memo.Text());
    CheckIndex(index, static_cast<int>(lines.size()));
    lines[static_cast<std::size_t>(index)] = value;
    Memo.SetText(JoinLines(lines));
  }
  void Insert(int index, const std::string& value) override {
    std::vector<std::string> lines = SplitLines(Memo.Text());
    // One more than the line count is allowed, so that an index equal to the count appends.
    CheckIndex(index, static_cast<int>(lines.size()) + 1);
    lines.insert(lines.begin() + index, value);
    Memo.SetText(JoinLines(lines));
  }
  void Delete(int index) override {
    std::vector<std::string> lines = SplitLines(Memo.Text());
    CheckIndex(index, static_cast<int>(lines.size()));
    lines.erase(lines.begin() + index);
    Memo.SetText(JoinLines(lines));
  }
  void Clear() override { Memo.SetText(""); }

 private:
  TCustomMemo& Memo;
};

// TMemoStrings gets a memo still under construction, which works because its constructor only
// stores the reference.
TCustomMemo::TCustomMemo() : FLines(std::make_unique<TMemoStrings>(*this)) {
  SetBounds(0, 0, 185, 89);
  SetAutoSelect(false);
}

TCustomMemo::~TCustomMemo() = default;

void TCustomMemo::SetScrollBars(TScrollStyle scrollBars) {
  if (scrollBars == FScrollBars) return;
  FScrollBars = scrollBars;
  PeerChanged(PeerScrollBars);
}

void TCustomMemo::SetWordWrap(bool wordWrap) {
  if (wordWrap == FWordWrap) return;
  FWordWrap = wordWrap;
  PeerChanged(PeerWordWrap);
}

void TCustomMemo::SetAlignment(TAlignment alignment) {
  if (alignment == FAlignment) return;
  FAlignment = alignment;
  PeerChanged(PeerAlignment);
}

void TCustomMemo::CreateParams(TCreateParams& params) {
  TCustomEdit::CreateParams(params);
  params.Style |= ES_MULTILINE | ES_AUTOVSCROLL;
  // Takes back the flag TCustomEdit::CreateParams has set, so it must follow the base call:
  // wrapped lines do not scroll sideways.
  if (FWordWrap) params.Style &= ~ES_AUTOHSCROLL;
  if (FScrollBars == ssVertical || FScrollBars == ssBoth) params.Style |= WS_VSCROLL;
  if (FScrollBars == ssHorizontal || FScrollBars == ssBoth) params.Style |= WS_HSCROLL;
  if (FWantReturns) params.Style |= ES_WANTRETURN;
  if (FAlignment == taCenter) params.Style |= ES_CENTER;
  else if (FAlignment == taRightJustify) params.Style |= ES_RIGHT;
}

void TCustomMemo::KeyPress(char& key) {
  if (key == '\r') {
    // Goes straight to TWinControl, since TCustomEdit::KeyPress would ignore CR and Tab as control
    // characters. The key is tested afterwards because a handler may have set it to 0.
    TWinControl::KeyPress(key);
    if (key != 0 && FWantReturns) InsertTyped("\r\n");
    return;
  }
  if (key == '\t') {
    TWinControl::KeyPress(key);
    if (key != 0 && FWantTabs) InsertTyped("\t");
    return;
  }
  TCustomEdit::KeyPress(key);
}

void TCustomMemo::WndProc(TMessage& message) {
  switch (message.Msg) {
    case WM_GETDLGCODE:
      message.Result = DLGC_WANTCHARS | DLGC_WANTARROWS | DLGC_HASSETSEL;
      // These bits ask a dialog to leave Enter and Tab to the memo instead of using them for the
      // default button and for moving the focus.
      if (FWantReturns) message.Result |= DLGC_WANTALLKEYS;
      if (FWantTabs) message.Result |= DLGC_WANTTAB;
      return;
    case EM_GETLINECOUNT:
      // An empty memo has no lines in FLines but still answers 1, as a Windows edit control does.
      message.Result = std::max(1, FLines->Count());
      return;
    default:
      TCustomEdit::WndProc(message);
  }
}

}  // namespace ui
