// DrawStopImage.
#include "wizard/WizardStopImage.h"

#include <array>

#include "ui/graphics/Color.h"

namespace wizard {

namespace {

// '.' silver, 'D' the sign's dark rim, 'R' its face, 'W' the white bar.
constexpr std::array<const char*, 16> StopRows = {
    "................",  //
    ".....DDDDDD.....",  //
    "....DRRRRRRD....",  //
    "...DRRRRRRRRD...",  //
    "..DRRRRRRRRRRD..",  //
    ".DRRRRRRRRRRRRD.",  //
    ".DRRRRRRRRRRRRD.",  //
    ".DRWWWWWWWWWWRD.",  //
    ".DRWWWWWWWWWWRD.",  //
    ".DRRRRRRRRRRRRD.",  //
    ".DRRRRRRRRRRRRD.",  //
    "..DRRRRRRRRRRD..",  //
    "...DRRRRRRRRD...",  //
    "....DRRRRRRD....",  //
    ".....DDDDDD.....",  //
    "................",  //
};

// Any character without a case of its own becomes silver, the colour DrawStopImage declares
// transparent.
ui::TColor StopPixelColor(char c) {
  switch (c) {
    case 'D': return ui::RGB(128, 0, 0);
    case 'R': return ui::RGB(220, 0, 0);
    case 'W': return ui::RGB(255, 255, 255);
    default: return ui::clSilver;
  }
}

}  // namespace

// The size is set first, so that the pixels exist when they are written. StopRows is indexed by
// row and then column, hence [y][x]: x = 3, y = 7 is the first white pixel of the bar.
void DrawStopImage(ui::TBitmap& bitmap) {
  bitmap.SetSize(16, 16);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) bitmap.SetPixel(x, y, StopPixelColor(StopRows[y][x]));
  // Has to be the same silver that StopPixelColor returns, or the corners would show as a square.
  bitmap.SetTransparentColor(ui::clSilver);
  bitmap.SetTransparent(true);
}

}  // namespace wizard
