// RasterDevice: a PaintDevice over a TBitmap's pixels, the software renderer
// of headless runs (and of every TBitmap's canvas). Text is drawn by the
// installed font engine through the primitives below.
#pragma once

#include "ui/graphics/PaintDevice.h"

namespace ui {

class RasterDevice : public PaintDevice {
 public:
  // The bitmap is not owned and must outlive the device; its size may change.
  explicit RasterDevice(TBitmap& bitmap) : FBitmap(bitmap) {}

  TBitmap& Bitmap() const { return FBitmap; }

  TSize Extent() const override;
  void FillRect(const TRect& rect, TColor rgb) override;
  void InvertRect(const TRect& rect) override;
  void SetPixel(TPoint point, TColor rgb) override;
  TColor GetPixel(TPoint point) const override;
  void DrawTextRun(TPoint at, std::string_view text, const TFont& font, TColor rgb,
                   const std::optional<TRect>& clip) override;
  void DrawImage(const TRect& dest, const TBitmap& image, std::optional<TColor> transparentColor) override;

 private:
  TBitmap& FBitmap;
};

}  // namespace ui
