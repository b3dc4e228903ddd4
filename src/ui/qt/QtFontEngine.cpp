// TFont -> QFont, metrics and text runs over Qt.
#include "ui/qt/QtFontEngine.h"

#include <algorithm>

#include <QFontDatabase>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include "ui/graphics/Font.h"
#include "ui/qt/QtColor.h"
#include "ui/qt/QtPaintDevice.h"
#include "ui/qt/QtText.h"

namespace ui {

namespace {

// The character height of a TFont of height 0 (8 points at 96 dpi).
constexpr int DefaultCharacterHeight = 11;

// The hint steers Qt's choice of a substitute when the named face is missing. A fixed pitch
// decides alone; otherwise the name is searched, ignoring case.
QFont::StyleHint HintFor(const TFont& font) {
  if (font.Pitch() == fpFixed) return QFont::Monospace;
  QString name = QStringFromAnsi(font.Name()).toLower();
  if (name.contains("courier") || name.contains("mono") || name.contains("console")) return QFont::Monospace;
  // "Sans serif" names contain "serif" too, so they are excluded here: "MS Sans Serif" ends up as
  // SansSerif.
  if (name.contains("times") || (name.contains("serif") && !name.contains("sans"))) return QFont::Serif;
  return QFont::SansSerif;
}

// Whether the byte begins a two-byte character in the code page. Code pages not listed are treated
// as single-byte.
bool IsLeadByte(win::UINT codePage, unsigned char byte) {
  switch (codePage) {
    case 932: return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
    case 936:
    case 949:
    case 950: return byte >= 0x81 && byte <= 0xFE;
    default: return false;
  }
}

// Mixes one colour channel, alpha running from 0 (all under) to 255 (all over); the 127 rounds to
// nearest. Under 200, over 100 and alpha 51 give (40800 + 5100 + 127) / 255 = 180.
int Blend(int under, int over, int alpha) { return (under * (255 - alpha) + over * alpha + 127) / 255; }

}  // namespace

QFont QtFontEngine::ToQFont(const TFont& font) {
  QFont qfont(QStringFromAnsi(font.Name()));
  qfont.setStyleHint(HintFor(font));
  qfont.setFixedPitch(font.Pitch() == fpFixed);
  TFontStyles style = font.Style();
  qfont.setBold(style.Contains(fsBold));
  qfont.setItalic(style.Contains(fsItalic));
  qfont.setUnderline(style.Contains(fsUnderline));
  qfont.setStrikeOut(style.Contains(fsStrikeOut));
  int height = font.Height();
  if (height < 0) {
    // A negative height is the em itself, without the leading, and maps directly to the pixel
    // size.
    qfont.setPixelSize(-height);
  } else if (height == 0) {
    qfont.setPixelSize(DefaultCharacterHeight);
  } else {
    // A positive height is the whole cell: find the em that fills it.
    qfont.setPixelSize(height);
    // The font is measured at a trial size of height pixels and then scaled by height / cell,
    // rounded. For height 16 and a measured cell of 19, (256 + 9) / 19 gives an em of 13. At least
    // 1 is kept, as Qt accepts no pixel size of 0.
    int cell = QFontMetrics(qfont).height();
    if (cell > 0 && cell != height) qfont.setPixelSize(std::max(1, (height * height + cell / 2) / cell));
  }
  return qfont;
}

TTextMetrics QtFontEngine::Metrics(const TFont& font) const {
  QFont qfont = ToQFont(font);
  QFontMetrics metrics(qfont);
  TTextMetrics result;
  result.Ascent = metrics.ascent();
  result.Descent = metrics.descent();
  result.Height = result.Ascent + result.Descent;
  // What the cell has beyond the em: an ascent of 11 and a descent of 3 with an 11-pixel em leave
  // 3.
  result.InternalLeading = std::max(0, result.Height - qfont.pixelSize());
  result.AveCharWidth = metrics.averageCharWidth();
  result.MaxCharWidth = metrics.maxWidth();
  // Qt measures the underline from the baseline; adding the ascent makes it an offset from the top
  // of the cell.
  result.UnderlinePosition = result.Ascent + metrics.underlinePos();
  result.UnderlineThickness = std::max(1, metrics.lineWidth());
  return result;
}

int QtFontEngine::TextWidth(const TFont& font, std::string_view text) const {
  return QFontMetrics(ToQFont(font)).horizontalAdvance(QStringFromAnsi(text));
}

void QtFontEngine::DrawTextRun(PaintDevice& device, TPoint at, std::string_view text, const TFont& font,
                               TColor rgb) const {
  if (auto* qtDevice = dynamic_cast<QtPaintDevice*>(&device)) {
    qtDevice->DrawTextRun(at, text, font, rgb, std::nullopt);
    return;
  }
  QString string = QStringFromAnsi(text);
  if (string.isEmpty()) return;
  QFont qfont = ToQFont(font);
  QFontMetrics metrics(qfont);
  // Room for everything the glyphs touch (italic overhangs included), in
  // coordinates relative to the start of the baseline.
  QRect bounds = metrics.boundingRect(string).united(
      QRect(0, -metrics.ascent(), metrics.horizontalAdvance(string), metrics.height()));
  // An image without area could not be painted on.
  if (bounds.isEmpty()) return;
  QImage run(bounds.size(), QImage::Format_ARGB32);
  // A new QImage holds undefined pixels, and each pixel's alpha is read below as glyph coverage.
  run.fill(Qt::transparent);
  {
    // The inner block ends the painter before the image's pixels are read.
    QPainter painter(&run);
    painter.setFont(qfont);
    painter.setPen(QColorOf(rgb));
    // Shifts the baseline's start so that the bounds begin at the image's corner: with a left of
    // -1 and a top of -12, the text is drawn at (1, 12).
    painter.drawText(-bounds.left(), -bounds.top(), string);
  }
  int left = at.X + bounds.left();
  // The given point is the top of the cell, so the ascent leads down to the baseline, from which
  // bounds.top() is measured.
  int top = at.Y + metrics.ascent() + bounds.top();
  for (int y = 0; y < run.height(); ++y) {
    const QRgb* row = reinterpret_cast<const QRgb*>(run.constScanLine(y));
    for (int x = 0; x < run.width(); ++x) {
      int alpha = qAlpha(row[x]);
      if (alpha == 0) continue;
      TPoint point{left + x, top + y};
      TColor under = device.GetPixel(point);
      if (under == clNone) {
        // Outside the clip (the device ignores the pixel) or unreadable: no blending.
        if (alpha >= 128) device.SetPixel(point, rgb);
        continue;
      }
      device.SetPixel(point, RGB(Blend(GetRValue(under), GetRValue(rgb), alpha),
                                 Blend(GetGValue(under), GetGValue(rgb), alpha),
                                 Blend(GetBValue(under), GetBValue(rgb), alpha)));
    }
  }
}

// Looks for the exact family name apart from case; a face that would merely be substituted does
// not count as installed.
bool QtFontEngine::IsFontInstalled(const std::string& name) const {
  QString wanted = QStringFromAnsi(name);
  const QStringList families = QFontDatabase::families();
  return std::any_of(families.begin(), families.end(),
                     [&](const QString& family) { return family.compare(wanted, Qt::CaseInsensitive) == 0; });
}

std::size_t QtFontEngine::NextCharIndex(std::string_view text, std::size_t at) const {
  if (at >= text.size()) return text.size();
  std::size_t step = IsLeadByte(QtAnsiCodePage(), static_cast<unsigned char>(text[at])) ? 2 : 1;
  // A lead byte at the very end has no second byte, so the step is limited to the text's size;
  // callers' loops thus never run past it.
  return std::min(text.size(), at + step);
}

}  // namespace ui
