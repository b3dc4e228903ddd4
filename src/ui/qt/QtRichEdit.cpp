// Rich text viewers over QTextBrowser, fed from the rich document model.
#include "ui/qt/QtRichEdit.h"

#include <QScrollBar>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>

#include "ui/Edit.h"
#include "ui/graphics/Font.h"
#include "ui/qt/QtColor.h"
#include "ui/qt/QtFontEngine.h"
#include "ui/qt/QtText.h"
#include "ui/richtext/RichDocument.h"

namespace ui {

namespace {

// Rich text measures in twips: 1440 to the inch, 96 pixels to the inch.
qreal TwipsToPixels(int twips) { return twips / 15.0; }

// Left shares the final return with any value the switch does not list.
Qt::Alignment AlignmentOf(richtext::RichAlignment alignment) {
  switch (alignment) {
    case richtext::RichAlignment::Center: return Qt::AlignHCenter;
    case richtext::RichAlignment::Right: return Qt::AlignRight;
    case richtext::RichAlignment::Justify: return Qt::AlignJustify;
    case richtext::RichAlignment::Left: break;
  }
  return Qt::AlignLeft;
}

// Starts from the control's font and lays the run's attributes over it; a run without a font name
// keeps the control's family. The size is rounded to the nearest pixel by adding half the divisor:
// 20 half-points at 96 dpi give (1920 + 72) / 144 = 13, and max keeps a size of 0 from reaching
// Qt.
QTextCharFormat FormatOf(const richtext::RichRun& run, const TFont& controlFont) {
  QTextCharFormat format;
  QFont font = QtFontEngine::ToQFont(controlFont);
  if (!run.FontName.empty()) font.setFamily(QString::fromUtf8(run.FontName.c_str()));
  // Half-points at 96 dpi, in pixels as every font of the widgetset.
  font.setPixelSize(std::max(1, (run.FontHalfPoints * ScreenPixelsPerInch + 72) / 144));
  font.setBold(run.Bold);
  font.setItalic(run.Italic);
  font.setUnderline(run.Underline || !run.Link.empty());
  font.setStrikeOut(run.StrikeOut);
  format.setFont(font);
  format.setForeground(QColorOf(run.Color));
  if (!run.Link.empty()) {
    // The href set here is what anchorClicked later hands to LinkClicked.
    format.setAnchor(true);
    format.setAnchorHref(QString::fromUtf8(run.Link.c_str()));
  }
  return format;
}

void BuildDocument(QTextDocument& document, const richtext::RichDocument& rich, const TFont& controlFont) {
  document.clear();
  QTextCursor cursor(&document);
  // A cleared document still has one empty block. The first paragraph formats that block;
  // inserting one would leave a blank line at the top.
  bool first = true;
  for (const richtext::RichParagraph& paragraph : rich.Paragraphs) {
    QTextBlockFormat block;
    block.setAlignment(AlignmentOf(paragraph.Alignment));
    block.setLeftMargin(TwipsToPixels(paragraph.LeftIndent));
    block.setRightMargin(TwipsToPixels(paragraph.RightIndent));
    // Added to the left margin for the first line only: LeftIndent 360 and FirstIndent -360 give
    // 24 and -24 pixels, a hanging indent that starts at 0.
    block.setTextIndent(TwipsToPixels(paragraph.FirstIndent));
    block.setTopMargin(TwipsToPixels(paragraph.SpaceBefore));
    block.setBottomMargin(TwipsToPixels(paragraph.SpaceAfter));
    if (first)
      cursor.setBlockFormat(block);
    else
      cursor.insertBlock(block);
    first = false;
    // The bullet is ordinary text followed by a tab, not a Qt list, so it is part of what the user
    // can select.
    if (paragraph.Bullet) {
      QTextCharFormat bulletFormat =
          paragraph.Runs.empty() ? QTextCharFormat() : FormatOf(paragraph.Runs.front(), controlFont);
      // The bullet borrows the first run's look; if that run is a link, the bullet must not be
      // underlined or act as one.
      bulletFormat.setAnchor(false);
      bulletFormat.setFontUnderline(false);
      QString bullet = paragraph.BulletText.empty() ? QString(QChar(0x2022)) : QString::fromUtf8(paragraph.BulletText.c_str());
      cursor.insertText(bullet + "\t", bulletFormat);
    }
    for (const richtext::RichRun& run : paragraph.Runs) {
      QString text = QString::fromUtf8(run.Text.c_str());
      // A plain newline would start a new block, with the paragraph's spacing applied again; the
      // line separator breaks the line inside the same block.
      text.replace('\n', QChar::LineSeparator);
      cursor.insertText(text, FormatOf(run, controlFont));
    }
  }
}

QTextBrowser& Browser(QWidget& widget) { return static_cast<QTextBrowser&>(widget); }

}  // namespace

QtRichEditPeer::QtRichEditPeer(TWinControl& control)
    : QtWinControlPeer(control, new QTextBrowser(QtParentWidgetFor(control))) {
  QTextBrowser& browser = Browser(*Widget());
  // Otherwise the browser would load the target itself and replace the content. anchorClicked is
  // still emitted, so the model decides what a click does.
  browser.setOpenLinks(false);
  browser.setOpenExternalLinks(false);
  browser.setContextMenuPolicy(Qt::NoContextMenu);
  browser.setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard | Qt::LinksAccessibleByMouse);
  // Mouse events arrive at the viewport, as in every Qt scroll area.
  WatchInput(*browser.viewport());
  QObject::connect(&browser, &QTextBrowser::anchorClicked, &Context(),
                   [this](const QUrl& url) { LinkClicked(url.toString().toStdString()); });
}

void QtRichEditPeer::Apply(unsigned what) {
  switch (what) {
    case PeerText:
    case PeerItems:
    case PeerFont:
    case PeerCustom:
      // A font change needs the whole content rebuilt, because each run's format was derived from
      // the control's font.
      ApplyContent();
      if (what == PeerFont) QtWinControlPeer::Apply(what);
      break;
    case PeerWordWrap:
    case PeerScrollBars:
      ApplyMemoState();
      break;
    default:
      QtWinControlPeer::Apply(what);
  }
}

void QtRichEditPeer::ApplyContent() {
  QTextBrowser& browser = Browser(*Widget());
  TWinControl& control = Control();
  // The control is given the address of this pointer and fills it in. If it stays null, the
  // control's plain text is shown instead. The document is only read during this call; no pointer
  // to it is kept.
  const richtext::RichDocument* document = nullptr;
  CallModelFromQt([&] { control.Perform(CM_RICHDOCUMENT, 0, reinterpret_cast<LPARAM>(&document)); });
  if (document) {
    BuildDocument(*browser.document(), *document, control.Font());
  } else {
    QString text = QStringFromAnsi(control.Text());
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    browser.setPlainText(text);
  }
  // Building leaves the caret at the end, which would scroll there later.
  browser.moveCursor(QTextCursor::Start);
  browser.verticalScrollBar()->setValue(0);
}

void QtRichEditPeer::ApplyMemoState() {
  auto* memo = dynamic_cast<TCustomMemo*>(&Control());
  // Wrapping and scroll bars are read from TCustomMemo, so a control of another class keeps the
  // browser's own settings.
  if (!memo) return;
  QTextBrowser& browser = Browser(*Widget());
  browser.setLineWrapMode(memo->WordWrap() ? QTextEdit::WidgetWidth : QTextEdit::NoWrap);
  TScrollStyle bars = memo->ScrollBars();
  // The vertical bar is shown constantly once asked for, the horizontal one only when a line is
  // too wide.
  browser.setVerticalScrollBarPolicy(bars == ssVertical || bars == ssBoth ? Qt::ScrollBarAlwaysOn
                                                                          : Qt::ScrollBarAlwaysOff);
  browser.setHorizontalScrollBarPolicy(bars == ssHorizontal || bars == ssBoth ? Qt::ScrollBarAsNeeded
                                                                              : Qt::ScrollBarAlwaysOff);
}

void QtRichEditPeer::LinkClicked(const std::string& target) {
  if (FromModel() || target.empty()) return;
  // The message carries the address of a string that lives only as long as the click's handler, so
  // a receiver that needs it later must copy it.
  Deliver([&] { Control().Perform(CM_RICHLINKCLICK, 0, reinterpret_cast<LPARAM>(&target)); });
}

}  // namespace ui
