// The canvas on a QPainter draws what it draws on a software bitmap: the
// same scene on both devices gives the same pixels (lines, patterned pens,
// frames, focus rectangles, transparent bitmaps, origin and clip, text of
// the headless engine); Qt's own text keeps to its clip.
#include "ui/qt/QtPaintDevice.h"

#include <gtest/gtest.h>

#include "ui/graphics/Bitmap.h"
#include "ui/graphics/Canvas.h"
#include "ui/graphics/RasterDevice.h"
#include "ui/qt/QtBitmap.h"
#include "ui/qt/QtFontEngine.h"
#include "ui/qt/QtTestApplication.h"

namespace {

// Draws one fixed scene through the canvas onto two devices and compares the results pixel by
// pixel. The software bitmap supplies the expected picture, and a QPainter on a QImage of the same
// size the actual one. Further tests use the Qt device alone, for reading pixels, inverting and
// clipping text. Whether the device is given its image matters: with it pixels can be read back,
// without it the painter has to do the work.
constexpr int SceneWidth = 96;
constexpr int SceneHeight = 64;

// Knows only the PaintDevice interface, so both devices receive exactly the same calls. It starts
// by filling the whole area, which makes the outcome independent of what the surface held before,
// and leaves the origin and clip reset.
void DrawScene(ui::PaintDevice& device) {
  ui::TCanvas canvas(&device);
  canvas.Brush().SetColor(ui::clWhite);
  canvas.FillRect({0, 0, SceneWidth, SceneHeight});
  canvas.Brush().SetColor(ui::clBtnFace);
  canvas.FillRect({4, 4, 40, 30});
  canvas.Pen().SetStyle(ui::psDot);
  canvas.Pen().SetColor(ui::clNavy);
  canvas.MoveTo(0, 34);
  canvas.LineTo(SceneWidth, 34);
  canvas.MoveTo(50, 0);
  canvas.LineTo(50, SceneHeight);
  canvas.Pen().SetStyle(ui::psSolid);
  canvas.Pen().SetColor(ui::clRed);
  canvas.Rectangle(60, 4, 90, 20);
  canvas.Brush().SetColor(ui::clGreen);
  canvas.FrameRect({62, 24, 80, 32});
  canvas.DrawFocusRect({2, 38, 30, 50});

  // A blue square of 4 by 4 in a fuchsia border two pixels wide, drawn once at its own size and
  // once doubled to 16 by 16.
  ui::TBitmap sprite(8, 8);
  sprite.Canvas().Brush().SetColor(ui::clFuchsia);
  sprite.Canvas().FillRect({0, 0, 8, 8});
  sprite.Canvas().Brush().SetColor(ui::clBlue);
  sprite.Canvas().FillRect({2, 2, 6, 6});
  sprite.SetTransparent(true);
  canvas.Draw(34, 40, sprite);
  canvas.StretchDraw({70, 40, 86, 56}, sprite);

  // Origin and clip: a child's area, drawn in its own coordinates.
  device.SetOrigin({40, 44});
  // The clip is given relative to the origin, so it covers x 40 to 59 and y 44 to 55 of the
  // surface. The fill below deliberately reaches past it on all sides.
  device.SetClipRect({0, 0, 20, 12});
  canvas.Brush().SetColor(ui::clYellow);
  canvas.FillRect({-10, -10, 100, 100});
  canvas.Font().SetColor(ui::clBlack);
  canvas.Brush().SetStyle(ui::bsClear);
  canvas.TextOut(1, 1, "Hi there");
  // Both must be undone before the last text, which is placed in surface coordinates and would
  // otherwise be shifted and cut off.
  device.ResetClip();
  device.SetOrigin({0, 0});
  ui::TRect box{4, 52, 48, SceneHeight};
  canvas.DrawText("Next", box, ui::DT_CENTER | ui::DT_SINGLELINE);
}

class QtPaintDeviceTest : public ::testing::Test {
 protected:
  // Installs no font engine, because the scene's text must come from the same engine on both
  // devices for the pixels to match.
  void SetUp() override { cvtest::QtTestApplication(); }
};

TEST_F(QtPaintDeviceTest, DrawsTheSamePixelsAsTheSoftwareDevice) {
  ui::TBitmap expected(SceneWidth, SceneHeight);
  ui::RasterDevice raster(expected);
  DrawScene(raster);

  QImage image(SceneWidth, SceneHeight, QImage::Format_RGB32);
  {
    // The painter lives in its own block so that it has finished with the image before the pixels
    // are read.
    QPainter painter(&image);
    ui::QtPaintDevice device(painter, {SceneWidth, SceneHeight}, &image);
    DrawScene(device);
  }
  ui::TBitmap actual;
  ui::BitmapFromQImage(image, actual);
  for (int y = 0; y < SceneHeight; ++y)
    for (int x = 0; x < SceneWidth; ++x)
      ASSERT_EQ(actual.Pixel(x, y), expected.Pixel(x, y)) << "at " << x << "," << y;
}

TEST_F(QtPaintDeviceTest, ReadsPixelsOnlyFromAKnownSurfaceAndInsideTheClip) {
  QImage image(10, 10, QImage::Format_RGB32);
  image.fill(QColor(1, 2, 3));
  image.setPixel(2, 2, qRgb(9, 8, 7));
  QPainter painter(&image);
  ui::QtPaintDevice readable(painter, {10, 10}, &image);
  EXPECT_EQ(readable.GetPixel({5, 5}), ui::RGB(1, 2, 3));
  // Moves the one pixel of a different colour, at 2,2, to coordinate 0,0.
  readable.SetOrigin({2, 2});
  EXPECT_EQ(readable.GetPixel({0, 0}), ui::RGB(9, 8, 7));
  readable.SetClipRect({0, 0, 2, 2});
  // Surface pixel 5,5 exists but lies outside the clip; the next position, -3,0, falls off the
  // surface at x -1.
  EXPECT_EQ(readable.GetPixel({3, 3}), ui::clNone);
  EXPECT_EQ(readable.GetPixel({-3, 0}), ui::clNone);
  ui::QtPaintDevice blind(painter, {10, 10});
  EXPECT_EQ(blind.GetPixel({5, 5}), ui::clNone);
}

TEST_F(QtPaintDeviceTest, InvertsThroughThePainterWhenThePixelsAreNotAtHand) {
  QImage image(12, 12, QImage::Format_RGB32);
  image.fill(QColor(10, 200, 30));
  {
    QPainter painter(&image);
    ui::QtPaintDevice device(painter, {12, 12});
    device.InvertRect({2, 2, 6, 6});
  }
  // Each channel becomes 255 minus itself: 10, 200, 30 turn into 245, 55, 225. The pixel at 8,8 is
  // outside the rectangle and keeps its colour.
  EXPECT_EQ(image.pixel(3, 3), qRgb(245, 55, 225));
  EXPECT_EQ(image.pixel(8, 8), qRgb(10, 200, 30));
  // The image stays opaque: later drawing of it must not see holes.
  EXPECT_EQ(qAlpha(reinterpret_cast<const QRgb*>(image.constScanLine(3))[3]), 255);
}

TEST_F(QtPaintDeviceTest, QtTextKeepsToTheClip) {
  auto previous = ui::InstallFontEngine(std::make_unique<ui::QtFontEngine>());
  QImage image(100, 40, QImage::Format_RGB32);
  image.fill(Qt::white);
  {
    QPainter painter(&image);
    ui::QtPaintDevice device(painter, {100, 40}, &image);
    ui::TCanvas canvas(&device);
    canvas.Font().SetHeight(-20);
    canvas.Font().SetColor(ui::clBlack);
    device.SetOrigin({10, 5});
    // Eight wide letters at this size need far more than 30 pixels, so the text is certain to run
    // into the clip.
    canvas.TextRect({0, 0, 30, 30}, 0, 0, "MMMMMMMM");
  }
  // Put back before the checks, because a failing ASSERT leaves the test at once and would leave
  // the Qt engine installed for others.
  ui::InstallFontEngine(std::move(previous));
  int inked = 0;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 100; ++x) {
      if (image.pixel(x, y) == qRgb(255, 255, 255)) continue;
      // The 30 by 30 rectangle moved by the origin 10,5 ends at x 40 and y 35.
      ASSERT_TRUE(x >= 10 && x < 40 && y >= 5 && y < 35) << x << "," << y;
      ++inked;
    }
  EXPECT_GT(inked, 20);
}

}  // namespace
