// QtPaintDevice: a PaintDevice over an active QPainter, so a TCanvas draws on
// Qt surfaces (a peer's paint buffer, a QImage, a QPixmap). Primitives keep
// the device's origin and clip; text is drawn with the Qt font engine's
// fonts, or through the primitives when another engine is installed, so the
// text always matches the metrics layout was done with.
#pragma once

#include <QImage>
#include <QPainter>

#include "ui/graphics/PaintDevice.h"

namespace ui {

class QtPaintDevice : public PaintDevice {
 public:
  // The painter must stay active while the device is used. surface, when
  // given, is the image the painter paints on: GetPixel reads it and
  // InvertRect inverts its pixels exactly; without it pixels cannot be read.
  QtPaintDevice(QPainter& painter, TSize extent, QImage* surface = nullptr);

  QPainter& Painter() const { return FPainter; }

  TSize Extent() const override { return FExtent; }
  void FillRect(const TRect& rect, TColor rgb) override;
  void InvertRect(const TRect& rect) override;
  void SetPixel(TPoint point, TColor rgb) override;
  TColor GetPixel(TPoint point) const override;
  void DrawTextRun(TPoint at, std::string_view text, const TFont& font, TColor rgb,
                   const std::optional<TRect>& clip) override;
  void DrawImage(const TRect& dest, const TBitmap& image, std::optional<TColor> transparentColor) override;

 private:
  QPainter& FPainter;
  TSize FExtent;
  QImage* FSurface;
};

}  // namespace ui
