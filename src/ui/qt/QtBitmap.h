// TBitmap <-> QImage / QPixmap. A TBitmap's pixels (0xFFRRGGBB) are exactly
// QImage::Format_RGB32, so conversion is a copy of rows.
#pragma once

#include <QImage>
#include <QPixmap>

#include "ui/graphics/Color.h"

namespace ui {

class TBitmap;

QImage QImageFromBitmap(const TBitmap& bitmap);
// ARGB32: pixels of transparentColor (RGB, compared exactly) fully transparent.
QImage QImageFromBitmap(const TBitmap& bitmap, TColor transparentColor);
// A Transparent bitmap keeps its TransparentColor out, as TCanvas::Draw does.
QPixmap QPixmapFromBitmap(const TBitmap& bitmap);
// Replaces the bitmap's image; alpha is dropped (pixels keep their colour).
void BitmapFromQImage(const QImage& image, TBitmap& bitmap);

}  // namespace ui
