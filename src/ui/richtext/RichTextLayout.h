// A rich document laid out in lines for a width, over the installed font
// engine: what the viewer paints through TCanvas and where it finds the link
// under the mouse. Words wrap at blanks (a word wider than the line breaks
// between characters), tabs stop every half inch, twips become pixels at 96
// pixels per inch, and links show underlined in blue unless the text gives
// them a colour, as a rich edit control shows them.
#pragma once

#include <string>
#include <vector>

#include "ui/graphics/Canvas.h"
#include "ui/graphics/Font.h"
#include "ui/graphics/Types.h"
#include "ui/richtext/RichDocument.h"
#include "win/Types.h"

namespace ui::richtext {

// One piece of a line in one format: a word, a run of blanks, a tab's room or
// a bullet.
struct RichTextPiece {
  // Layout coordinates: x from the text area's left, the full height of the line.
  TRect Bounds;
  // Top of the text cell (the line's baseline less this font's ascent).
  int TextTop = 0;
  // ANSI text for the canvas; empty for a tab.
  std::string Text;
  std::string FontName;
  int FontHeight = 0;  // TFont::Height, negative: character height in pixels
  TFontStyles Style;
  TColor Color = clWindowText;
  std::string Link;
};

class RichTextLayout {
 public:
  // Runs without a font name take baseFont's name; the automatic colour is
  // baseFont's colour. Text reaches the font engine in ansiCodePage.
  RichTextLayout(const RichDocument& document, const TFont& baseFont, int width, win::UINT ansiCodePage);

  int Width() const { return Width_; }
  // Height of all lines and paragraph spacing.
  int Height() const { return Height_; }
  const std::vector<RichTextPiece>& Pieces() const { return Pieces_; }

  // Draws the pieces with the layout's (0, 0) at origin (canvas coordinates)
  // on a clear background; changes the canvas' font and brush.
  void Paint(TCanvas& canvas, TPoint origin) const;
  // The target of the link at point (layout coordinates); empty when none.
  std::string LinkAt(TPoint point) const;

 private:
  int Width_;
  int Height_ = 0;
  std::vector<RichTextPiece> Pieces_;
};

// Pixels for twips at the screen's 96 pixels per inch.
int TwipsToPixels(int twips);
// TFont::Height for a size in half-points.
int HalfPointsToFontHeight(int halfPoints);

}  // namespace ui::richtext
