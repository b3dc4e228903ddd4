// TBitmap <-> QImage keeps every pixel; the transparent colour becomes alpha 0.
#include "ui/qt/QtBitmap.h"

#include <gtest/gtest.h>

#include "ui/graphics/Bitmap.h"
#include "ui/qt/QtTestApplication.h"

namespace {

// Every pixel gets its own red and green from its column and row, so swapped axes or shifted rows
// show up. Pixel (3, 2) becomes (60, 60, 50).
void FillPattern(ui::TBitmap& bitmap) {
  for (int y = 0; y < bitmap.Height(); ++y)
    for (int x = 0; x < bitmap.Width(); ++x) bitmap.SetPixel(x, y, ui::RGB(x * 20, y * 30, (x + y) * 10));
}

TEST(QtBitmapTest, RoundTripKeepsEveryPixel) {
  ui::TBitmap source(7, 5);
  FillPattern(source);
  QImage image = ui::QImageFromBitmap(source);
  ASSERT_EQ(image.size(), QSize(7, 5));
  EXPECT_EQ(image.pixel(3, 2), qRgb(60, 60, 50));
  ui::TBitmap back;
  ui::BitmapFromQImage(image, back);
  ASSERT_EQ(back.Width(), 7);
  ASSERT_EQ(back.Height(), 5);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 7; ++x) ASSERT_EQ(back.Pixel(x, y), source.Pixel(x, y));
}

TEST(QtBitmapTest, TransparentColourBecomesAlpha) {
  ui::TBitmap source(4, 4);
  FillPattern(source);
  // The pattern holds no fuchsia, so this is the one pixel that may turn transparent.
  source.SetPixel(1, 1, ui::clFuchsia);
  QImage image = ui::QImageFromBitmap(source, ui::clFuchsia);
  EXPECT_EQ(qAlpha(image.pixel(1, 1)), 0);
  EXPECT_EQ(image.pixel(2, 1), qRgb(40, 30, 30));

  // Here the transparent colour comes from the bitmap's own settings, not from an argument.
  source.SetTransparent(true);
  source.SetTransparentColor(ui::clFuchsia);
  cvtest::QtTestApplication();  // pixmaps need the GUI
  QImage fromPixmap = ui::QPixmapFromBitmap(source).toImage();
  EXPECT_EQ(qAlpha(fromPixmap.pixel(1, 1)), 0);
  EXPECT_EQ(qAlpha(fromPixmap.pixel(0, 0)), 255);
}

TEST(QtBitmapTest, ImagesOfOtherFormatsAreConverted) {
  QImage indexed(2, 1, QImage::Format_Indexed8);
  // The pixels hold indexes into this table, in reverse order: pixel 0 holds 1, which is blue.
  // Copying the raw indexes would give neither colour.
  indexed.setColorTable({qRgb(255, 0, 0), qRgb(0, 0, 255)});
  indexed.setPixel(0, 0, 1);
  indexed.setPixel(1, 0, 0);
  ui::TBitmap bitmap;
  ui::BitmapFromQImage(indexed, bitmap);
  EXPECT_EQ(bitmap.Pixel(0, 0), ui::clBlue);
  EXPECT_EQ(bitmap.Pixel(1, 0), ui::clRed);
}

}  // namespace
