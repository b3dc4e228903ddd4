// The background window's picture.
#include "wizard/main/BackgroundPaint.h"

#include "package/Languages.h"
#include "package/SetupData.h"
#include "package/dialogs/DialogFonts.h"
#include "win/Api.h"

namespace wizard {

namespace {

using namespace ui;

// PaintCopyright measures and draws with the same flags, so the measured height fits the wrapping
// of the drawn text. DT_NOPREFIX keeps an ampersand in a name as a character instead of an
// underline.
constexpr UINT TextFormat = DT_WORDBREAK | DT_NOPREFIX;

TRect Inset(const TRect& rect, int by) { return {rect.Left + by, rect.Top + by, rect.Right - by, rect.Bottom - by}; }

// All four edges move by the same amount, so the width stays and the shadow wraps exactly where
// the white text does.
TRect Moved(const TRect& rect, int by) { return {rect.Left + by, rect.Top + by, rect.Right + by, rect.Bottom + by}; }

// Black first, shifted by shadow, then white on top.
void DrawShadowed(TCanvas& canvas, const std::string& text, const TRect& rect, int shadow, UINT format) {
  TRect shadowRect = Moved(rect, shadow);
  canvas.Font().SetColor(clBlack);
  canvas.DrawText(text, shadowRect, format);
  TRect textRect = rect;
  canvas.Font().SetColor(clWhite);
  canvas.DrawText(text, textRect, format);
}

void PaintColours(TCanvas& canvas, const TRect& client) {
  const package::TSetupHeader& header = package::SetupHeader;
  const auto start = static_cast<TColor>(header.BackColorStart);
  const auto end = static_cast<TColor>(header.BackColorEnd);
  if (start == end) {
    canvas.Brush().SetColor(start);
    canvas.FillRect(client);
    return;
  }
  canvas.FillGradient(client, start, end, header.Options.Contains(package::shGradientLeftToRight));
}

void PaintTitle(TCanvas& canvas, const TRect& client) {
  const package::TLanguageEntry& language = package::ActiveLanguageRecord;
  const std::string& name = package::SetupHeader.AppName;
  package::SetFontFace(canvas.Font(), language.TitleFontName, language.TitleFontSize, "Arial", 29);
  // Italic double-byte characters are hard to read.
  canvas.Font().SetStyle(HasDoubleByteCharacters(name) ? TFontStyles{fsBold} : TFontStyles{fsBold, fsItalic});
  // In a client area of 800 by 600 the text gets 8, 8, 792, 592 and its shadow 12, 12, 796, 596.
  DrawShadowed(canvas, name, Inset(client, 8), 4, TextFormat);
}

void PaintCopyright(TCanvas& canvas, const TRect& client) {
  const package::TLanguageEntry& language = package::ActiveLanguageRecord;
  const std::string& copyright = package::SetupHeader.AppCopyright;
  package::SetFontFace(canvas.Font(), language.CopyrightFontName, language.CopyrightFontSize, "Arial", 8);
  // The canvas font still has the bold style of the title.
  canvas.Font().SetStyle({});
  TRect rect = Inset(client, 6);
  TRect measured = rect;
  // DT_CALCRECT draws nothing and adjusts the rectangle it is given, hence the copy; rect keeps
  // its full width for the right alignment.
  const int height = canvas.DrawText(copyright, measured, DT_CALCRECT | TextFormat | DT_RIGHT);
  // DT_BOTTOM works for single lines only, so wrapped text is moved down by its height: with a
  // bottom of 594 and a height of 26 the top becomes 568.
  rect.Top = rect.Bottom - height;
  DrawShadowed(canvas, copyright, rect, 1, TextFormat | DT_RIGHT);
}

}  // namespace

bool HasDoubleByteCharacters(const std::string& text) {
  // The first lead byte ends the search, so trail bytes need no skipping.
  for (char c : text)
    if (win::IsDBCSLeadByte(static_cast<win::BYTE>(c))) return true;
  return false;
}

void PaintBackground(TCanvas& canvas, const TRect& client) {
  PaintColours(canvas, client);
  // Set after the colours, which need a filling brush, and before the texts, which would otherwise
  // get a box of brush colour behind their letters.
  canvas.Brush().SetStyle(bsClear);
  PaintTitle(canvas, client);
  PaintCopyright(canvas, client);
}

}  // namespace wizard
