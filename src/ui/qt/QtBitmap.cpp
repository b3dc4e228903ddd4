// Row copies between TBitmap and QImage.
#include "ui/qt/QtBitmap.h"

#include <algorithm>

#include "ui/graphics/Bitmap.h"

namespace ui {

// Copies pixels between TBitmap and Qt images one row at a time, asking each side for its own row
// address, so their row layouts need not match. QPixmapFromBitmap picks the plain or the
// colour-keyed conversion.
QImage QImageFromBitmap(const TBitmap& bitmap) {
  QImage image(bitmap.Width(), bitmap.Height(), QImage::Format_RGB32);
  for (int y = 0; y < bitmap.Height(); ++y) {
    const TPixel* row = bitmap.ScanLine(y);
    std::copy_n(row, bitmap.Width(), reinterpret_cast<QRgb*>(image.scanLine(y)));
  }
  return image;
}

QImage QImageFromBitmap(const TBitmap& bitmap, TColor transparentColor) {
  QImage image(bitmap.Width(), bitmap.Height(), QImage::Format_ARGB32);
  TPixel transparent = PixelFromRGB(transparentColor);
  for (int y = 0; y < bitmap.Height(); ++y) {
    const TPixel* row = bitmap.ScanLine(y);
    QRgb* out = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < bitmap.Width(); ++x) {
      // Forces full alpha so that the comparison depends on the colour alone.
      TPixel pixel = row[x] | 0xFF000000u;
      out[x] = pixel == transparent ? 0u : pixel;
    }
  }
  return image;
}

QPixmap QPixmapFromBitmap(const TBitmap& bitmap) {
  // An empty bitmap takes the plain path and is never asked for its transparent colour.
  if (bitmap.Transparent() && !bitmap.Empty())
    return QPixmap::fromImage(QImageFromBitmap(bitmap, bitmap.TransparentColor()));
  return QPixmap::fromImage(QImageFromBitmap(bitmap));
}

void BitmapFromQImage(const QImage& image, TBitmap& bitmap) {
  // Converted first so that rows can be read as 32-bit QRgb whatever format came in.
  QImage rgb = image.convertToFormat(QImage::Format_ARGB32);
  bitmap.SetSize(rgb.width(), rgb.height());
  for (int y = 0; y < rgb.height(); ++y) {
    const QRgb* row = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
    TPixel* out = bitmap.ScanLine(y);
    for (int x = 0; x < rgb.width(); ++x) out[x] = row[x] | 0xFF000000u;
  }
}

}  // namespace ui
