// TCanvas: areas, lines, pixels, text and images. Lines and patterns are
// rasterised here so that every device shows the same pixels.
#include "ui/graphics/Canvas.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <span>
#include <stdexcept>

#include "ui/graphics/Bitmap.h"
#include "ui/graphics/MulDiv.h"
#include "ui/graphics/PaintDevice.h"
#include "ui/graphics/TextLayout.h"

namespace ui {

namespace {

// On and off run lengths of the patterned pens.
constexpr std::array<int, 2> DashPattern = {6, 2};
constexpr std::array<int, 2> DotPattern = {1, 1};
constexpr std::array<int, 4> DashDotPattern = {6, 2, 1, 2};
constexpr std::array<int, 6> DashDotDotPattern = {6, 2, 1, 2, 1, 2};

// An empty span stands for a solid line; psClear also ends up here, but DrawLine returns before
// asking for its pattern.
std::span<const int> PenPattern(TPenStyle style) {
  switch (style) {
    case psDash: return DashPattern;
    case psDot: return DotPattern;
    case psDashDot: return DashDotPattern;
    case psDashDotDot: return DashDotDotPattern;
    default: return {};
  }
}

// Runs at even positions are on, those at odd positions off, and the index wraps at the sum of the
// runs. With {6, 2, 1, 2} the period is 11: index 8 loses 6, then 2, and lands at 0 in the third
// run, so it is on. The pattern must not be empty, since the period is a divisor; DrawLine checks
// that first.
bool PatternOn(std::span<const int> pattern, int index) {
  int period = 0;
  for (int run : pattern) period += run;
  int at = index % period;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    if (at < pattern[i]) return i % 2 == 0;
    at -= pattern[i];
  }
  return false;
}

}  // namespace

TCanvas::TCanvas(PaintDevice* device) : FDevice(device) {}

TCanvas::~TCanvas() = default;

PaintDevice& TCanvas::DrawingDevice() const {
  if (!FDevice) throw std::logic_error("Canvas does not allow drawing");
  return *FDevice;
}

TRect TCanvas::ClipRect() const { return FDevice ? FDevice->ClipRect() : TRect{}; }

// System colours are resolved here, so callers may pass a TColor of either kind. An empty rect
// returns before the device check, which is why the public methods call DrawingDevice themselves.
void TCanvas::FillSolid(const TRect& rect, TColor color) {
  if (IsRectEmpty(rect)) return;
  DrawingDevice().FillRect(rect, ColorToRGB(color));
}

void TCanvas::FillRect(const TRect& rect) {
  // Called only for its exception, so that a canvas without a device fails even when the brush is
  // clear.
  DrawingDevice();
  if (FBrush.Style() == bsClear) return;
  FillSolid(rect, FBrush.Color());
}

void TCanvas::FrameRect(const TRect& rect) {
  DrawingDevice();
  if (FBrush.Style() == bsClear || IsRectEmpty(rect)) return;
  TColor color = FBrush.Color();
  FillSolid({rect.Left, rect.Top, rect.Right, rect.Top + 1}, color);
  FillSolid({rect.Left, rect.Bottom - 1, rect.Right, rect.Bottom}, color);
  // The side strips leave out the top and bottom rows, which the two fills above have already
  // covered, corners included.
  FillSolid({rect.Left, rect.Top + 1, rect.Left + 1, rect.Bottom - 1}, color);
  FillSolid({rect.Right - 1, rect.Top + 1, rect.Right, rect.Bottom - 1}, color);
}

void TCanvas::Rectangle(int left, int top, int right, int bottom) {
  DrawingDevice();
  if (FPen.Style() == psClear) {
    // Without an outline Windows fills one pixel less to the right and bottom.
    if (FBrush.Style() != bsClear) FillSolid({left, top, right - 1, bottom - 1}, FBrush.Color());
    return;
  }
  // The inside goes first, so a pen wider than one pixel paints its inner part over the fill.
  if (FBrush.Style() != bsClear) FillSolid({left + 1, top + 1, right - 1, bottom - 1}, FBrush.Color());
  if (right - left < 1 || bottom - top < 1) return;
  int lastX = right - 1;
  int lastY = bottom - 1;
  // The sides run clockwise, and each leaves out its end point, which the next one starts on. A
  // patterned pen begins its pattern anew on each side.
  DrawLine({left, top}, {lastX, top});
  DrawLine({lastX, top}, {lastX, lastY});
  DrawLine({lastX, lastY}, {left, lastY});
  DrawLine({left, lastY}, {left, top});
}

void TCanvas::LineTo(int x, int y) {
  DrawingDevice();
  DrawLine(FPenPos, {x, y});
  FPenPos = {x, y};
}

// Bresenham from `from` up to, not including, `to`.
void TCanvas::DrawLine(TPoint from, TPoint to) {
  if (FPen.Style() == psClear) return;
  PaintDevice& device = DrawingDevice();
  TColor rgb = ColorToRGB(FPen.Color());
  int width = FPen.Width();
  // Only a one-pixel pen is patterned; wider pens draw solid whatever their style.
  std::span<const int> pattern = width == 1 ? PenPattern(FPen.Style()) : std::span<const int>{};
  int dx = std::abs(to.X - from.X);
  // dy is kept negative, so one error term serves both axes and all directions. From (0, 0) to (3,
  // 1), dx is 3, dy is -1 and error starts at 2; the pixels drawn are (0, 0), (1, 0) and (2, 1).
  int dy = -std::abs(to.Y - from.Y);
  int stepX = from.X < to.X ? 1 : -1;
  int stepY = from.Y < to.Y ? 1 : -1;
  int error = dx + dy;
  TPoint point = from;
  for (int index = 0; point != to; ++index) {
    if (pattern.empty() || PatternOn(pattern, index)) {
      // A wide pen stamps a square at every step, reaching (width - 1) / 2 pixels left and up:
      // width 3 is centred, width 4 has its extra pixel to the right and below.
      if (width == 1)
        device.SetPixel(point, rgb);
      else
        device.FillRect(Bounds(point.X - (width - 1) / 2, point.Y - (width - 1) / 2, width, width), rgb);
    }
    // Both tests use the value from before either step, so a diagonal move can change x and y in
    // the same pass.
    int twice = 2 * error;
    if (twice >= dy) {
      error += dy;
      point.X += stepX;
    }
    if (twice <= dx) {
      error += dx;
      point.Y += stepY;
    }
  }
}

TColor TCanvas::Pixels(int x, int y) const { return DrawingDevice().GetPixel({x, y}); }

void TCanvas::SetPixels(int x, int y, TColor color) { DrawingDevice().SetPixel({x, y}, ColorToRGB(color)); }

void TCanvas::TextOut(int x, int y, std::string_view text) {
  PaintDevice& device = DrawingDevice();
  TSize extent = TextExtent(text);
  if (FBrush.Style() != bsClear) FillSolid(Bounds(x, y, extent.cx, extent.cy), FBrush.Color());
  device.DrawTextRun({x, y}, text, FFont, ColorToRGB(FFont.Color()), std::nullopt);
  FPenPos = {x + extent.cx, y};
}

// Unlike TextOut, this leaves PenPos where it was.
void TCanvas::TextRect(const TRect& rect, int x, int y, std::string_view text) {
  PaintDevice& device = DrawingDevice();
  if (FBrush.Style() != bsClear) FillSolid(rect, FBrush.Color());
  device.DrawTextRun({x, y}, text, FFont, ColorToRGB(FFont.Color()), rect);
}

int TCanvas::TextWidth(std::string_view text) const { return Engine().TextWidth(FFont, text); }

int TCanvas::TextHeight(std::string_view text) const { return TextExtent(text).cy; }

// The height comes from the font alone, so empty text still has the height of a line.
TSize TCanvas::TextExtent(std::string_view text) const {
  return {Engine().TextWidth(FFont, text), Engine().Metrics(FFont).Height};
}

TTextMetrics TCanvas::TextMetrics() const { return Engine().Metrics(FFont); }

int TCanvas::DrawText(std::string_view text, TRect& rect, win::UINT format) {
  TTextLayout layout = LayoutText(text, FFont, rect.Width(), format);
  // Measuring returns before the device is asked for, so DT_CALCRECT works on a canvas without
  // one.
  if (format & DT_CALCRECT) {
    rect.Right = rect.Left + layout.Width;
    rect.Bottom = rect.Top + layout.Height;
    return layout.Height;
  }
  if (layout.Lines.empty()) return 0;

  PaintDevice& device = DrawingDevice();
  // The clip set below must not outlast this call; SetState at the end puts the saved state back.
  TPaintDeviceState saved = device.State();
  if (!(format & DT_NOCLIP)) device.IntersectClipRect(rect);
  bool expandTabs = (format & DT_EXPANDTABS) != 0;
  bool underline = !(format & (DT_NOPREFIX | DT_HIDEPREFIX));
  TColor textColor = ColorToRGB(FFont.Color());
  TTextMetrics metrics = Engine().Metrics(FFont);
  // At least 1, because the tab step below divides by it.
  int tabWidth = std::max(1, 8 * metrics.AveCharWidth);

  int y = rect.Top;
  // Vertical alignment counts for single-line text only; otherwise the lines start at the top of
  // rect.
  if (format & DT_SINGLELINE) {
    if (format & DT_VCENTER)
      y = rect.Top + (rect.Height() - layout.LineHeight) / 2;
    else if (format & DT_BOTTOM)
      y = rect.Bottom - layout.LineHeight;
  }
  for (const TTextLine& line : layout.Lines) {
    int x = rect.Left;
    if (format & DT_CENTER)
      x = rect.Left + (rect.Width() - line.Width) / 2;
    else if (format & DT_RIGHT)
      x = rect.Right - line.Width;
    if (FBrush.Style() != bsClear) FillSolid(Bounds(x, y, line.Width, layout.LineHeight), FBrush.Color());

    // Runs between tabs; without DT_EXPANDTABS the whole line is one run.
    std::string_view rest = line.Text;
    int runX = x;
    while (true) {
      std::size_t tab = expandTabs ? rest.find('\t') : std::string_view::npos;
      std::string_view run = rest.substr(0, tab);
      if (!run.empty()) device.DrawTextRun({runX, y}, run, FFont, textColor, std::nullopt);
      if (tab == std::string_view::npos) break;
      int offset = runX - x + Engine().TextWidth(FFont, run);
      // Moves to the next tab stop strictly to the right, counted from the start of the line. With
      // stops every 40 pixels, a run ending at offset 45 continues at 80, and one ending exactly
      // at 40 also continues at 80.
      runX = x + (offset / tabWidth + 1) * tabWidth;
      rest = rest.substr(tab + 1);
    }

    if (underline && line.AcceleratorEnd > line.AcceleratorBegin) {
      std::string_view before = std::string_view(line.Text).substr(0, line.AcceleratorBegin);
      std::string_view through = std::string_view(line.Text).substr(0, line.AcceleratorEnd);
      // The underline's ends are the widths of the text before and through the accelerator,
      // measured with the same tab setting as the drawing, so it stays under its character after a
      // tab.
      int left = x + LineWidth(FFont, before, expandTabs);
      int right = x + LineWidth(FFont, through, expandTabs);
      device.FillRect({left, y + metrics.UnderlinePosition, right, y + metrics.UnderlinePosition + metrics.UnderlineThickness},
                      textColor);
    }
    y += layout.LineHeight;
  }
  device.SetState(saved);
  return layout.Height;
}

void TCanvas::Draw(int x, int y, const TBitmap& bitmap) {
  StretchDraw(Bounds(x, y, bitmap.Width(), bitmap.Height()), bitmap);
}

void TCanvas::StretchDraw(const TRect& rect, const TBitmap& bitmap) {
  PaintDevice& device = DrawingDevice();
  std::optional<TColor> transparent;
  if (bitmap.Transparent()) transparent = ColorToRGB(bitmap.TransparentColor());
  device.DrawImage(rect, bitmap, transparent);
}

void TCanvas::DrawFocusRect(const TRect& rect) {
  PaintDevice& device = DrawingDevice();
  if (IsRectEmpty(rect)) return;
  auto dot = [&](int x, int y) {
    // Parity is taken from canvas coordinates, not from the rect's corner, so the same rect always
    // hits the same pixels and a second call restores them.
    if (((x + y) & 1) == 0) device.InvertRect({x, y, x + 1, y + 1});
  };
  int lastX = rect.Right - 1;
  int lastY = rect.Bottom - 1;
  for (int x = rect.Left; x <= lastX; ++x) {
    dot(x, rect.Top);
    // In a rect one pixel high, both edges are the same row; inverting it twice would cancel the
    // dots. The column check below does the same for a width of one.
    if (lastY != rect.Top) dot(x, lastY);
  }
  for (int y = rect.Top + 1; y < lastY; ++y) {
    dot(rect.Left, y);
    if (lastX != rect.Left) dot(lastX, y);
  }
}

void TCanvas::FillGradient(const TRect& rect, TColor start, TColor end, bool leftToRight) {
  DrawingDevice();
  TColor from = ColorToRGB(start);
  TColor to = ColorToRGB(end);
  // Compared after resolving, so a system colour and its equal RGB value take the single fill,
  // which covers the whole rect.
  if (from == to) {
    FillSolid(rect, from);
    return;
  }
  int size = leftToRight ? rect.Width() : rect.Height();
  for (int i = 0; i <= 63; ++i) {
    auto channel = [&](int first, int last) { return first + (last - first) * i / 63; };
    TColor band = RGB(channel(GetRValue(from), GetRValue(to)), channel(GetGValue(from), GetGValue(to)),
                      channel(GetBValue(from), GetBValue(to)));
    // Each band starts where the previous one ended, leaving no gap. With size 126, band 1 covers
    // 2 to 4; at i = 63 low and high both equal size, so nothing is filled.
    int low = MulDiv(size, i, 63);
    int high = std::min(MulDiv(size, i + 1, 63), size);
    if (leftToRight)
      FillSolid({rect.Left + low, rect.Top, rect.Left + high, rect.Bottom}, band);
    else
      FillSolid({rect.Left, rect.Top + low, rect.Right, rect.Top + high}, band);
  }
}

}  // namespace ui
