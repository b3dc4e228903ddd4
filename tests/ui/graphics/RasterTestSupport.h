// Helpers for tests that draw into a bitmap and look at the pixels.
#pragma once

#include <algorithm>

#include "ui/graphics/Bitmap.h"
#include "ui/graphics/Types.h"

namespace cvtest {

// The smallest rectangle holding every pixel that is not `background`; empty when none.
inline ui::TRect InkBounds(const ui::TBitmap& bitmap, ui::TColor background) {
  ui::TRect ink{bitmap.Width(), bitmap.Height(), 0, 0};
  for (int y = 0; y < bitmap.Height(); ++y)
    for (int x = 0; x < bitmap.Width(); ++x)
      if (bitmap.Pixel(x, y) != background) {
        ink.Left = std::min(ink.Left, x);
        ink.Top = std::min(ink.Top, y);
        ink.Right = std::max(ink.Right, x + 1);
        ink.Bottom = std::max(ink.Bottom, y + 1);
      }
  return ui::IsRectEmpty(ink) ? ui::TRect{} : ink;
}

inline bool RowHasColour(const ui::TBitmap& bitmap, int y, int left, int right, ui::TColor colour) {
  for (int x = left; x < right; ++x)
    if (bitmap.Pixel(x, y) == colour) return true;
  return false;
}

}  // namespace cvtest
