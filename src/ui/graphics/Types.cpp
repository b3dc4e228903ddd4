// Rectangle arithmetic of Types.h, with Windows' rules for empty results.
#include "ui/graphics/Types.h"

#include <algorithm>

namespace ui {

// Treats a rectangle as half-open edge pairs and tests or changes those edges. IntersectRect
// relies on IsRectEmpty to tell a real overlap from crossed edges, while the offset and inflate
// functions edit the rectangle in place.
bool IsRectEmpty(const TRect& rect) { return rect.Right <= rect.Left || rect.Bottom <= rect.Top; }

bool PtInRect(const TRect& rect, TPoint point) {
  return point.X >= rect.Left && point.X < rect.Right && point.Y >= rect.Top && point.Y < rect.Bottom;
}

bool IntersectRect(TRect& result, const TRect& a, const TRect& b) {
  TRect common{std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right),
               std::min(a.Bottom, b.Bottom)};
  // Touching edges do not overlap: 0..10 and 10..20 give left 10 and right 10, which is empty.
  if (IsRectEmpty(common)) {
    result = TRect{};
    return false;
  }
  // Written only now, so result may be the same object as a or b.
  result = common;
  return true;
}

void OffsetRect(TRect& rect, int dx, int dy) {
  rect.Left += dx;
  rect.Right += dx;
  rect.Top += dy;
  rect.Bottom += dy;
}

void InflateRect(TRect& rect, int dx, int dy) {
  rect.Left -= dx;
  rect.Right += dx;
  rect.Top -= dy;
  rect.Bottom += dy;
}

}  // namespace ui
