// Points, sizes and rectangles of the drawing and layout code, in the shape
// the framework's users know: a rectangle's right and bottom edges lie just
// outside it, as in Windows.
#pragma once

namespace ui {

struct TPoint {
  int X = 0;
  int Y = 0;
  friend bool operator==(const TPoint&, const TPoint&) = default;
};

struct TSize {
  int cx = 0;
  int cy = 0;
  friend bool operator==(const TSize&, const TSize&) = default;
};

struct TRect {
  int Left = 0;
  int Top = 0;
  int Right = 0;
  int Bottom = 0;
  int Width() const { return Right - Left; }
  int Height() const { return Bottom - Top; }
  TPoint TopLeft() const { return {Left, Top}; }
  TPoint BottomRight() const { return {Right, Bottom}; }
  friend bool operator==(const TRect&, const TRect&) = default;
};

constexpr TPoint Point(int x, int y) { return {x, y}; }
constexpr TRect Rect(int left, int top, int right, int bottom) { return {left, top, right, bottom}; }
constexpr TRect Bounds(int left, int top, int width, int height) { return {left, top, left + width, top + height}; }

// True when the rectangle holds no pixel (right <= left or bottom <= top).
bool IsRectEmpty(const TRect& rect);
// The point lies inside: left and top inclusive, right and bottom exclusive.
bool PtInRect(const TRect& rect, TPoint point);
// The common part of a and b; an empty result is (0, 0, 0, 0) and returns false.
bool IntersectRect(TRect& result, const TRect& a, const TRect& b);
void OffsetRect(TRect& rect, int dx, int dy);
void InflateRect(TRect& rect, int dx, int dy);

}  // namespace ui
