// The headless font engine: the metrics table of HeadlessFontEngine.h and
// the dot-font drawing.
#include "ui/graphics/HeadlessFontEngine.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "ui/graphics/DotFont.h"
#include "ui/graphics/Font.h"
#include "ui/graphics/PaintDevice.h"

namespace ui {

namespace {

// Measures and draws text by arithmetic on the font's height and style, keeping no state between
// calls. CharacterHeight reduces the font's height to one number from which widths, metrics and
// dot scales all follow. TextWidth and DrawTextRun both step by CharWidth, so a run takes up
// exactly the width measured for it; change the advance there and both follow.
constexpr std::string_view NarrowCharacters = "!',.:;I`il|";
constexpr std::string_view WideCharacters = "MWmw";
// These names only answer IsFontInstalled; no metric depends on them.
constexpr std::array<std::string_view, 7> InstalledFaces = {
    "Arial", "Courier New", "MS Sans Serif", "MS Shell Dlg", "MS Shell Dlg 2", "Tahoma", "Times New Roman"};

// Rounds up, so heights 11 and 12 both give 6.
int BaseWidth(int characterHeight) { return (characterHeight + 1) / 2; }

bool IsBold(const TFont& font) { return font.Style().Contains(fsBold); }

// Folds ASCII letters only, whatever the locale. The sizes are compared first because std::equal
// takes no end for b and would read past a shorter name.
bool SameFaceName(std::string_view a, std::string_view b) {
  auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return lower(x) == lower(y); });
}

}  // namespace

int HeadlessFontEngine::CharacterHeight(const TFont& font) {
  int height = font.Height();
  if (height < 0) return -height;
  // Takes the leading back out of a cell height: 19 gives 19 - 3 = 16, and Metrics then reports 16
  // + 3 = 19 again.
  if (height > 0) return height - height / 6;
  return 11;
}

int HeadlessFontEngine::CharWidth(const TFont& font, unsigned char character) {
  int w = BaseWidth(CharacterHeight(font));
  int width;
  if (character == ' ' || NarrowCharacters.find(static_cast<char>(character)) != std::string_view::npos)
    width = (w + 1) / 2;
  else if (WideCharacters.find(static_cast<char>(character)) != std::string_view::npos)
    width = w + w / 2;
  else if (character >= 'A' && character <= 'Z')
    width = w + 1;
  else
    width = w;
  return width + (IsBold(font) ? 1 : 0);
}

TTextMetrics HeadlessFontEngine::Metrics(const TFont& font) const {
  int c = CharacterHeight(font);
  int w = BaseWidth(c);
  int bold = IsBold(font) ? 1 : 0;
  TTextMetrics metrics;
  metrics.Height = c + c / 5;
  metrics.Ascent = c;
  metrics.Descent = c / 5;
  metrics.InternalLeading = c / 5;
  metrics.AveCharWidth = w + bold;
  metrics.MaxCharWidth = w + w / 2 + bold;
  // The minimum keeps the underline inside the line of a tiny font: at height 4 the descent is 0,
  // so it lies on row 3 and not 5.
  metrics.UnderlinePosition = std::min(c + 1, metrics.Height - 1);
  metrics.UnderlineThickness = std::max(1, c / 16);
  return metrics;
}

int HeadlessFontEngine::TextWidth(const TFont& font, std::string_view text) const {
  int width = 0;
  for (char character : text) width += CharWidth(font, static_cast<unsigned char>(character));
  return width;
}

void HeadlessFontEngine::DrawTextRun(PaintDevice& device, TPoint at, std::string_view text, const TFont& font,
                                     TColor rgb) const {
  TTextMetrics metrics = Metrics(font);
  int c = CharacterHeight(font);
  int scaleX = std::max(1, BaseWidth(c) / 6);
  int scaleY = std::max(1, c / 8);
  // In very small fonts the glyph is taller than the ascent and this lies above at.Y; dot then
  // cuts off the rows that stick out.
  int glyphTop = at.Y + metrics.Ascent - DotGlyphRows * scaleY;
  int boldShift = IsBold(font) ? 1 : 0;
  int x = at.X;
  for (char byte : text) {
    unsigned char character = static_cast<unsigned char>(byte);
    int advance = CharWidth(font, character);
    // Dots stay inside the character's own advance, one column short of it;
    // a glyph narrower than that is centred.
    int inkRight = x + advance - 1;
    int inkWidth = (NarrowCharacters.find(byte) != std::string_view::npos ? 2 : DotGlyphColumns) * scaleX;
    // At height 16 a digit advances 8 and its ink is 5 wide, so it starts (8 - 1 - 5) / 2 = 1
    // pixel in. When the ink is wider than the room it starts at 0 and loses columns on the right.
    int inkLeft = x + std::max(0, (advance - 1 - boldShift - inkWidth) / 2);
    auto dot = [&](int column, int row) {
      int left = inkLeft + column * scaleX;
      int top = glyphTop + row * scaleY;
      // A bold dot is one pixel wider, still limited by inkRight; a dot cut to nothing is not
      // drawn.
      TRect cell{left, std::max(top, at.Y), std::min(left + scaleX + boldShift, inkRight), top + scaleY};
      if (!IsRectEmpty(cell)) device.FillRect(cell, rgb);
    };
    if (const TDotGlyph* glyph = DotGlyph(character)) {
      // The leftmost column is the highest of the row's bits, hence the reversed shift.
      for (int row = 0; row < DotGlyphRows; ++row)
        for (int column = 0; column < DotGlyphColumns; ++column)
          if ((*glyph)[static_cast<std::size_t>(row)] >> (DotGlyphColumns - 1 - column) & 1) dot(column, row);
    } else if (character != ' ') {
      // No glyph: an outlined box, so that the character is still seen.
      for (int row = 0; row < DotGlyphRows; ++row)
        for (int column = 0; column < DotGlyphColumns; ++column)
          if (row == 0 || row == DotGlyphRows - 1 || column == 0 || column == DotGlyphColumns - 1) dot(column, row);
    }
    x += advance;
  }
  // The sum of the advances, so underline and strike-out run on under blanks too.
  int width = x - at.X;
  if (font.Style().Contains(fsUnderline))
    device.FillRect(Bounds(at.X, at.Y + metrics.UnderlinePosition, width, metrics.UnderlineThickness), rgb);
  if (font.Style().Contains(fsStrikeOut))
    device.FillRect(Bounds(at.X, at.Y + c * 2 / 3, width, metrics.UnderlineThickness), rgb);
}

bool HeadlessFontEngine::IsFontInstalled(const std::string& name) const {
  return std::any_of(InstalledFaces.begin(), InstalledFaces.end(),
                     [&](std::string_view face) { return SameFaceName(face, name); });
}

}  // namespace ui
