// Canvas primitives on a QPainter. Every call sets the painter's clip from
// the device state itself: the canvas may change origin and clip between
// calls, and nothing else may be left on the painter.
#include "ui/qt/QtPaintDevice.h"

#include "ui/graphics/Bitmap.h"
#include "ui/graphics/Font.h"
#include "ui/graphics/FontEngine.h"
#include "ui/qt/QtBitmap.h"
#include "ui/qt/QtColor.h"
#include "ui/qt/QtFontEngine.h"
#include "ui/qt/QtText.h"

namespace ui {

namespace {

// Draws canvas primitives through a QPainter, turning positions relative to the device's origin
// into pixels within its clip. Fills use a rectangle that is already clipped and switch the
// painter's clip off, while text and images set it between save and restore. Reading pixels needs
// the image under the painter; inversion uses it when it is 32 bits deep and otherwise falls back
// to a raster operation. Right and bottom edges are exclusive, hence the conversion to position
// and size.
QRect ToQRect(const TRect& rect) { return QRect(rect.Left, rect.Top, rect.Width(), rect.Height()); }

}  // namespace

QtPaintDevice::QtPaintDevice(QPainter& painter, TSize extent, QImage* surface)
    : FPainter(painter), FExtent(extent), FSurface(surface) {}

void QtPaintDevice::FillRect(const TRect& rect, TColor rgb) {
  TRect area = DeviceRect(rect);
  if (IsRectEmpty(area)) return;
  FPainter.setClipping(false);
  FPainter.fillRect(ToQRect(area), QColorOf(rgb));
}

void QtPaintDevice::InvertRect(const TRect& rect) {
  TRect area = DeviceRect(rect);
  if (IsRectEmpty(area)) return;
  if (FSurface && FSurface->depth() == 32) {
    for (int y = area.Top; y < area.Bottom; ++y) {
      // Flips the three colour bytes and keeps the top one: 0xFF102030 becomes 0xFFEFDFCF, and a
      // second pass restores it. The area must lie inside the image, as it indexes the rows
      // directly.
      QRgb* row = reinterpret_cast<QRgb*>(FSurface->scanLine(y));
      for (int x = area.Left; x < area.Right; ++x) row[x] ^= 0x00FFFFFFu;
    }
    return;
  }
  FPainter.setClipping(false);
  FPainter.save();
  // This mode ignores the source colour, so the black below only marks the area to invert.
  FPainter.setCompositionMode(QPainter::RasterOp_NotDestination);
  FPainter.fillRect(ToQRect(area), Qt::black);
  FPainter.restore();
}

void QtPaintDevice::SetPixel(TPoint point, TColor rgb) { FillRect({point.X, point.Y, point.X + 1, point.Y + 1}, rgb); }

TColor QtPaintDevice::GetPixel(TPoint point) const {
  if (!FSurface) return clNone;
  TRect area = DeviceRect({point.X, point.Y, point.X + 1, point.Y + 1});
  // clNone also answers for a pixel that is clipped away or outside the image.
  if (IsRectEmpty(area) || !FSurface->rect().contains(area.Left, area.Top)) return clNone;
  QRgb pixel = FSurface->pixel(area.Left, area.Top);
  return RGB(qRed(pixel), qGreen(pixel), qBlue(pixel));
}

void QtPaintDevice::DrawTextRun(TPoint at, std::string_view text, const TFont& font, TColor rgb,
                                const std::optional<TRect>& clip) {
  if (!dynamic_cast<const QtFontEngine*>(&CurrentFontEngine())) {
    // The other engine draws through this device's own primitives, so the extra clip goes into the
    // device state and is taken out again afterwards.
    TPaintDeviceState saved = State();
    if (clip) IntersectClipRect(*clip);
    CurrentFontEngine().DrawTextRun(*this, at, text, font, rgb);
    SetState(saved);
    return;
  }
  TRect area = DeviceClip();
  if (clip) area = DeviceRect(*clip);
  if (IsRectEmpty(area)) return;
  QFont qfont = QtFontEngine::ToQFont(font);
  FPainter.save();
  FPainter.setClipRect(ToQRect(area));
  FPainter.setFont(qfont);
  FPainter.setPen(QColorOf(rgb));
  TPoint origin = Origin();
  // Qt places text by its baseline, while at is the top of the run: origin 5, at.Y 10 and ascent
  // 12 give 27.
  FPainter.drawText(origin.X + at.X, origin.Y + at.Y + QFontMetrics(qfont).ascent(), QStringFromAnsi(text));
  FPainter.restore();
}

void QtPaintDevice::DrawImage(const TRect& dest, const TBitmap& image, std::optional<TColor> transparentColor) {
  if (image.Empty() || dest.Width() <= 0 || dest.Height() <= 0) return;
  TRect area = DeviceClip();
  if (IsRectEmpty(area)) return;
  // The target keeps its full size and only the painter is clipped; cutting the target itself
  // would change the stretch factor.
  TRect target = dest;
  OffsetRect(target, Origin().X, Origin().Y);
  QImage source = transparentColor ? QImageFromBitmap(image, *transparentColor) : QImageFromBitmap(image);
  FPainter.save();
  FPainter.setClipRect(ToQRect(area));
  // Nearest neighbour, as the software device stretches.
  FPainter.setRenderHint(QPainter::SmoothPixmapTransform, false);
  FPainter.drawImage(ToQRect(target), source);
  FPainter.restore();
}

}  // namespace ui
