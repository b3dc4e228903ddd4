// Software drawing into a TBitmap's pixels.
#include "ui/graphics/RasterDevice.h"

#include "ui/graphics/Bitmap.h"
#include "ui/graphics/FontEngine.h"

namespace ui {

// Writes straight into the bitmap's rows. Rectangles pass through DeviceRect first, which adds the
// origin and cuts to clip and bitmap, so the loops index pixels without further checks. Text goes
// to the current font engine, which is handed this device to draw on.
TSize RasterDevice::Extent() const { return {FBitmap.Width(), FBitmap.Height()}; }

void RasterDevice::FillRect(const TRect& rect, TColor rgb) {
  TRect area = DeviceRect(rect);
  TPixel pixel = PixelFromRGB(rgb);
  for (int y = area.Top; y < area.Bottom; ++y) {
    TPixel* row = FBitmap.ScanLine(y);
    for (int x = area.Left; x < area.Right; ++x) row[x] = pixel;
  }
}

void RasterDevice::InvertRect(const TRect& rect) {
  TRect area = DeviceRect(rect);
  for (int y = area.Top; y < area.Bottom; ++y) {
    TPixel* row = FBitmap.ScanLine(y);
    // Flips the low 24 bits and keeps the top byte; a second call restores the pixels.
    for (int x = area.Left; x < area.Right; ++x) row[x] ^= 0x00FFFFFFu;
  }
}

void RasterDevice::SetPixel(TPoint point, TColor rgb) { FillRect({point.X, point.Y, point.X + 1, point.Y + 1}, rgb); }

TColor RasterDevice::GetPixel(TPoint point) const {
  TRect area = DeviceRect({point.X, point.Y, point.X + 1, point.Y + 1});
  if (IsRectEmpty(area)) return clNone;
  return RGBFromPixel(FBitmap.ScanLine(area.Top)[area.Left]);
}

void RasterDevice::DrawTextRun(TPoint at, std::string_view text, const TFont& font, TColor rgb,
                               const std::optional<TRect>& clip) {
  // Narrowing changes the device's own clip, so the state is put back or later drawing would stay
  // cut.
  TPaintDeviceState saved = State();
  if (clip) IntersectClipRect(*clip);
  CurrentFontEngine().DrawTextRun(*this, at, text, font, rgb);
  SetState(saved);
}

void RasterDevice::DrawImage(const TRect& dest, const TBitmap& image, std::optional<TColor> transparentColor) {
  if (image.Empty() || dest.Width() <= 0 || dest.Height() <= 0) return;
  // Stretching a bitmap onto itself would read pixels already overwritten. The copy is a different
  // object, so the call repeats only once.
  if (&image == &FBitmap) {
    TBitmap copy;
    copy.Assign(image);
    DrawImage(dest, copy, transparentColor);
    return;
  }
  TRect area = DeviceRect(dest);
  TPoint origin = Origin();
  std::optional<TPixel> transparent;
  if (transparentColor) transparent = PixelFromRGB(*transparentColor);
  // Nearest neighbour: destination pixel d takes source pixel (d * size) / extent.
  for (int y = area.Top; y < area.Bottom; ++y) {
    // Measured from dest.Top and not from the clipped area, so clipping does not shift the image.
    // With 4 source rows on 8, row 5 takes source row 2.
    long long sourceY = static_cast<long long>(y - origin.Y - dest.Top) * image.Height() / dest.Height();
    const TPixel* source = image.ScanLine(static_cast<int>(sourceY));
    TPixel* row = FBitmap.ScanLine(y);
    for (int x = area.Left; x < area.Right; ++x) {
      long long sourceX = static_cast<long long>(x - origin.X - dest.Left) * image.Width() / dest.Width();
      TPixel pixel = source[sourceX];
      // The top byte is forced to 0xFF for both comparison and result, so the image's own value
      // there plays no part.
      if (transparent && (pixel | 0xFF000000u) == *transparent) continue;
      row[x] = pixel | 0xFF000000u;
    }
  }
}

}  // namespace ui
