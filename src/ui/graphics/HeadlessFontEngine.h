// The headless font engine: deterministic metrics that tests can compute by
// hand, and text drawn with a small built-in 5 x 7 dot font, legible enough to
// see in a render which text lies where. Only the height and boldness of a
// font count; the face name does not.
//
// C = character height in pixels:
//   Height < 0: C = -Height;  Height > 0 (cell height): C = Height - Height / 6;
//   Height = 0: C = 11 (8 points).   (Size s points gives Height = -MulDiv(s, 96, 72).)
// W = (C + 1) / 2, the base width. All divisions truncate.
//
//   line height (tmHeight)     C + C / 5
//   ascent                     C
//   descent = int. leading     C / 5
//   average char width         W            (+1 when bold)
//   max char width             W + W / 2    (+1 when bold)
//   underline position         min(C + 1, line height - 1) from the top
//   underline thickness        max(1, C / 16)   (strike-out: row C * 2 / 3)
//
// Advance width of a character (every byte is one character; bytes 0x80 and
// above are "other"):
//   narrow    ! ' , . : ; I ` i l |     (W + 1) / 2
//   blank     space                    (W + 1) / 2
//   wide      M W m w                  W + W / 2
//   upper     A-Z other than I M W     W + 1
//   digit     0-9                      W
//   other     everything else          W
//   bold adds 1 to every character.
//
// Examples: 8 points (Height -11): C = 11, line height 13, ascent 11, W = 6:
// narrow/blank 3, wide 9, upper 7, digit and other 6. 12 points (Height -16):
// C = 16, line height 19, W = 8: narrow/blank 4, wide 12, upper 9, other 8.
//
// Drawing: each glyph of the 5 x 7 dot font is scaled by max(1, W / 6)
// across and max(1, C / 8) down, its bottom row on the baseline, centred in
// the character's advance less one column (dots never reach into the next
// character; narrow glyphs are two columns wide); bold doubles every dot one
// pixel to the right; italics are drawn upright; a byte without a glyph
// (controls, 0x7F and above) is an outlined box.
//
// Installed faces: Arial, Courier New, MS Sans Serif, MS Shell Dlg,
// MS Shell Dlg 2, Tahoma, Times New Roman (names compared ignoring case).
#pragma once

#include "ui/graphics/FontEngine.h"

namespace ui {

class HeadlessFontEngine : public FontEngine {
 public:
  TTextMetrics Metrics(const TFont& font) const override;
  int TextWidth(const TFont& font, std::string_view text) const override;
  void DrawTextRun(PaintDevice& device, TPoint at, std::string_view text, const TFont& font,
                   TColor rgb) const override;
  bool IsFontInstalled(const std::string& name) const override;

  // The character height C of a font, as in the table above.
  static int CharacterHeight(const TFont& font);
  // Advance width of one byte in this font.
  static int CharWidth(const TFont& font, unsigned char character);
};

}  // namespace ui
