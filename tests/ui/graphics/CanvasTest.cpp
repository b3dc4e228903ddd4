/*
 * Checks what TCanvas paints, pixel by pixel, mostly on a white 20 x 20 bitmap. A test sets the
 * pen and brush, draws, and reads the result back as strings of 'x' and '.', as single pixels or
 * as the bounds of everything that is not background. The fixture is new for each test, but inside
 * a test the pen, brush, pen position and earlier drawing carry over to the next step. Rectangles
 * leave out their right and bottom edges throughout.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "ui/graphics/Bitmap.h"
#include "ui/graphics/Canvas.h"
#include "ui/graphics/RasterDevice.h"
#include "ui/graphics/RasterTestSupport.h"

namespace {

using namespace ui;

class CanvasOnBitmap : public testing::Test {
 protected:
  CanvasOnBitmap() : Bitmap(20, 20) {}
  TCanvas& Canvas() { return Bitmap.Canvas(); }
  // The pixels of one row from left to right as 'x' (colour) and '.' (white).
  std::string Row(int y, TColor colour, int from = 0, int to = 20) const {
    std::string row;
    // Any colour other than the one asked for gives '.', so an outline and its fill can be checked
    // separately on the same row. The end position is not included.
    for (int x = from; x < to; ++x) row += Bitmap.Pixel(x, y) == colour ? 'x' : '.';
    return row;
  }
  std::string Column(int x, TColor colour, int from = 0, int to = 20) const {
    std::string column;
    for (int y = from; y < to; ++y) column += Bitmap.Pixel(x, y) == colour ? 'x' : '.';
    return column;
  }
  TBitmap Bitmap;
};

TEST_F(CanvasOnBitmap, FillsAndFramesWithTheBrush) {
  Canvas().Brush().SetColor(clBtnFace);
  // Covers columns 2 to 4 and rows 2 and 3, so row 4 stays empty. The system colour lands in the
  // bitmap as its RGB value.
  Canvas().FillRect({2, 2, 5, 4});
  EXPECT_EQ(Row(2, RGB(212, 208, 200), 0, 6), "..xxx.");
  EXPECT_EQ(Row(4, RGB(212, 208, 200), 0, 6), "......");

  Canvas().Brush().SetColor(clRed);
  // The frame is one pixel wide, lies inside the rectangle and is drawn with the brush, not the
  // pen.
  Canvas().FrameRect({10, 10, 14, 14});
  EXPECT_EQ(Row(10, clRed, 9, 15), ".xxxx.");
  EXPECT_EQ(Row(11, clRed, 9, 15), ".x..x.");
  EXPECT_EQ(Row(13, clRed, 9, 15), ".xxxx.");

  Canvas().Brush().SetStyle(bsClear);
  // With a clear brush FillRect paints nothing.
  Canvas().FillRect({0, 0, 20, 20});
  EXPECT_EQ(Bitmap.Pixel(0, 0), clWhite);
}

TEST_F(CanvasOnBitmap, RectangleOutlinesWithThePenAndFillsInside) {
  Canvas().Pen().SetColor(clBlue);
  Canvas().Brush().SetColor(clYellow);
  // The outline takes columns and rows 1 and 4, which leaves 2 and 3 for the fill.
  Canvas().Rectangle(1, 1, 5, 5);
  EXPECT_EQ(Row(1, clBlue, 0, 6), ".xxxx.");
  EXPECT_EQ(Row(2, clBlue, 0, 6), ".x..x.");
  EXPECT_EQ(Row(2, clYellow, 0, 6), "..xx..");
  EXPECT_EQ(Row(4, clBlue, 0, 6), ".xxxx.");

  // Without a pen the fill stops a pixel short on the right and at the bottom.
  Canvas().Pen().SetStyle(psClear);
  Canvas().Rectangle(10, 10, 14, 14);
  EXPECT_EQ(Row(10, clYellow, 9, 15), ".xxx..");
  EXPECT_EQ(Column(10, clYellow, 9, 15), ".xxx..");
}

TEST_F(CanvasOnBitmap, LinesLeaveOutTheirEndPoint) {
  Canvas().Pen().SetColor(clBlack);
  Canvas().MoveTo(2, 3);
  Canvas().LineTo(8, 3);
  EXPECT_EQ(Row(3, clBlack, 0, 10), "..xxxxxx..");
  EXPECT_EQ(Canvas().PenPos(), (TPoint{8, 3}));
  // The pen stands at (8, 3), the point the first line left out, so this line paints it and covers
  // rows 3 to 5.
  Canvas().LineTo(8, 6);
  EXPECT_EQ(Column(8, clBlack, 2, 8), ".xxx..");
  Canvas().MoveTo(10, 10);
  // The diagonal paints (10, 10) to (12, 12) and no neighbours beside them.
  Canvas().LineTo(13, 13);
  EXPECT_EQ(Bitmap.Pixel(12, 12), clBlack);
  EXPECT_EQ(Bitmap.Pixel(13, 13), clWhite);
  EXPECT_EQ(Bitmap.Pixel(11, 10), clWhite);
}

TEST_F(CanvasOnBitmap, PatternedPensStartAtEachLine) {
  struct Case {
    TPenStyle Style;
    const char* Pixels;
  };
  // A dash is 6 pixels, a dot 1 and a gap after either 2, so psDashDot repeats after 11 pixels and
  // psDashDotDot after 14. psDot differs: one pixel on, one off.
  const std::vector<Case> cases = {
      {psDot, "x.x.x.x.x.x.x.x.x.x."},
      {psDash, "xxxxxx..xxxxxx..xxxx"},
      {psDashDot, "xxxxxx..x..xxxxxx..x"},
      {psDashDotDot, "xxxxxx..x..x..xxxxxx"},
      {psSolid, "xxxxxxxxxxxxxxxxxxxx"},
      {psClear, "...................."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Pixels);
    // Wipes the lines of the previous case, which would otherwise show through the gaps.
    Canvas().Brush().SetColor(clWhite);
    Canvas().FillRect({0, 0, 20, 20});
    Canvas().Pen().SetStyle(c.Style);
    Canvas().MoveTo(0, 5);
    Canvas().LineTo(20, 5);
    EXPECT_EQ(Row(5, clBlack), c.Pixels);
    // The vertical line crosses the horizontal one at (3, 5). That pixel may hold ink from either
    // line, so the comparison skips row 5.
    Canvas().MoveTo(3, 0);
    Canvas().LineTo(3, 20);
    EXPECT_EQ(Column(3, clBlack, 0, 5) + Column(3, clBlack, 6, 20),
              std::string(c.Pixels).substr(0, 5) + std::string(c.Pixels).substr(6));
  }
}

TEST_F(CanvasOnBitmap, WidePensDrawSolidAroundTheLine) {
  Canvas().Pen().SetStyle(psDot);
  Canvas().Pen().SetWidth(3);
  Canvas().MoveTo(5, 10);
  Canvas().LineTo(10, 10);
  // Width 3 adds a pixel on every side of the line: rows 9 to 11, and columns 4 to 10 instead of 5
  // to 9. The dotted style has no effect at this width.
  for (int y : {9, 10, 11}) EXPECT_EQ(Row(y, clBlack, 3, 12), ".xxxxxxx.") << y;
  EXPECT_EQ(Row(12, clBlack, 3, 12), ".........");
}

TEST_F(CanvasOnBitmap, PixelsResolveSystemColours) {
  Canvas().SetPixels(4, 4, clHighlight);
  // Reading gives the resolved RGB value, not the system colour that was set; a position outside
  // the bitmap gives clNone.
  EXPECT_EQ(Canvas().Pixels(4, 4), RGB(10, 36, 106));
  EXPECT_EQ(Canvas().Pixels(40, 4), clNone);
}

TEST_F(CanvasOnBitmap, DeviceOriginAndClipMoveAndCutDrawing) {
  RasterDevice device(Bitmap);
  TCanvas canvas(&device);
  // The origin must be set before the clip, because the clip rectangle is given relative to it:
  // {0, 0, 4, 4} becomes {10, 5, 14, 9} on the bitmap. The larger fill is cut to that area.
  device.SetOrigin({10, 5});
  device.SetClipRect({0, 0, 4, 4});
  EXPECT_EQ(canvas.ClipRect(), (TRect{0, 0, 4, 4}));
  canvas.Brush().SetColor(clRed);
  canvas.FillRect({-5, -5, 20, 20});
  EXPECT_EQ(cvtest::InkBounds(Bitmap, clWhite), (TRect{10, 5, 14, 9}));
  // The clip stays on the device when the origin moves.
  device.SetOrigin({0, 0});
  EXPECT_EQ(canvas.ClipRect(), (TRect{10, 5, 14, 9}));
  device.ResetClip();
  EXPECT_EQ(canvas.ClipRect(), (TRect{0, 0, 20, 20}));
}

TEST_F(CanvasOnBitmap, TextOutMovesThePenAndFillsWithASolidBrush) {
  Canvas().Brush().SetColor(clAqua);
  Canvas().TextOut(2, 3, "ab");
  // Two characters of 6 pixels move the pen from 2 to 14. The background fills that cell of 12 x
  // 13, columns 2 to 13 and rows 3 to 15.
  EXPECT_EQ(Canvas().PenPos(), (TPoint{14, 3}));
  EXPECT_EQ(Bitmap.Pixel(2, 3), clAqua);
  EXPECT_EQ(Bitmap.Pixel(13, 15), clAqua);
  EXPECT_EQ(Bitmap.Pixel(14, 3), clWhite);
  EXPECT_EQ(Bitmap.Pixel(2, 16), clWhite);
}

TEST_F(CanvasOnBitmap, TextRectFillsAndClipsToItsRectangle) {
  Canvas().Brush().SetColor(clAqua);
  // The text would reach x = 38 but is cut at 8, while the fill covers the whole rectangle,
  // including the rows below the text.
  Canvas().TextRect({0, 0, 8, 20}, 2, 0, "abcdef");
  EXPECT_EQ(Bitmap.Pixel(0, 19), clAqua);
  EXPECT_EQ(cvtest::InkBounds(Bitmap, clWhite), (TRect{0, 0, 8, 20}));
}

TEST_F(CanvasOnBitmap, TransparentBitmapsSkipTheirTransparentColour) {
  TBitmap image(2, 2);
  image.SetPixel(0, 0, clRed);
  image.SetPixel(1, 0, clLime);
  image.SetPixel(0, 1, clFuchsia);  // bottom left: the transparent colour
  image.SetPixel(1, 1, clFuchsia);
  Canvas().Draw(0, 0, image);
  EXPECT_EQ(Bitmap.Pixel(0, 1), clFuchsia);
  // From here on both fuchsia pixels are left out, and the white canvas stays visible beneath
  // them.
  image.SetTransparent(true);
  Canvas().Draw(5, 5, image);
  EXPECT_EQ(Bitmap.Pixel(5, 5), clRed);
  EXPECT_EQ(Bitmap.Pixel(6, 5), clLime);
  EXPECT_EQ(Bitmap.Pixel(5, 6), clWhite);
  EXPECT_EQ(Bitmap.Pixel(6, 6), clWhite);
}

TEST_F(CanvasOnBitmap, StretchDrawScalesToTheRectangle) {
  TBitmap image(2, 1);
  image.SetPixel(0, 0, clRed);
  image.SetPixel(1, 0, clBlue);
  // Each source pixel becomes a block 2 wide and 3 high.
  Canvas().StretchDraw({0, 0, 4, 3}, image);
  EXPECT_EQ(Row(0, clRed, 0, 5), "xx...");
  EXPECT_EQ(Row(2, clBlue, 0, 5), "..xx.");
  EXPECT_EQ(Bitmap.Pixel(0, 3), clWhite);
}

TEST_F(CanvasOnBitmap, FocusRectangleIsDottedAndUndoesItself) {
  // The dots fall where x + y is even: columns 2, 4, 6 on row 2 and 3, 5, 7 on row 5. Drawing the
  // same rectangle again inverts the same pixels and restores the white.
  Canvas().DrawFocusRect({2, 2, 8, 6});
  EXPECT_EQ(Row(2, clBlack, 0, 10), "..x.x.x...");
  EXPECT_EQ(Row(5, clBlack, 0, 10), "...x.x.x..");
  EXPECT_EQ(Column(2, clBlack, 0, 8), "..x.x...");
  EXPECT_EQ(Bitmap.Pixel(4, 4), clWhite);
  Canvas().DrawFocusRect({2, 2, 8, 6});
  EXPECT_EQ(cvtest::InkBounds(Bitmap, clWhite), TRect{});
}

TEST_F(CanvasOnBitmap, GradientHasSixtyFourBandsAndStopsShortOfTheEnd) {
  TBitmap tall(1, 126);
  // The bands are steps of 126 / 63 = 2 rows. In band 62 red is 255 * 62 / 63 = 250 after
  // truncation and green 255 - 250 = 5. Band 63, with the end colour, would start at row 126, just
  // outside.
  tall.Canvas().FillGradient({0, 0, 1, 126}, RGB(0, 255, 10), RGB(255, 0, 10), false);
  EXPECT_EQ(tall.Pixel(0, 0), RGB(0, 255, 10));
  EXPECT_EQ(tall.Pixel(0, 2), RGB(4, 251, 10));  // 255 * 1 / 63 = 4, truncated both ways
  EXPECT_EQ(tall.Pixel(0, 3), RGB(4, 251, 10));
  EXPECT_EQ(tall.Pixel(0, 125), RGB(250, 5, 10));  // band 62
  // Left to right over a width that 63 does not divide: MulDiv's rounding.
  TBitmap wide(100, 1);
  wide.Canvas().FillGradient({0, 0, 100, 1}, clBlack, clWhite, true);
  EXPECT_EQ(wide.Pixel(1, 0), RGB(0, 0, 0));      // band 0 is [0, 2)
  EXPECT_EQ(wide.Pixel(2, 0), RGB(4, 4, 4));      // band 1 is [2, 3)
  EXPECT_EQ(wide.Pixel(99, 0), RGB(250, 250, 250));
  // Equal colours, system colours resolved: one flat fill.
  Canvas().FillGradient({0, 0, 20, 20}, clBtnFace, RGB(212, 208, 200), false);
  // The flat colour is passed as the background, so empty bounds mean that every pixel has it.
  EXPECT_EQ(cvtest::InkBounds(Bitmap, RGB(212, 208, 200)), TRect{});
}

TEST(Canvas, WithoutADeviceMeasuresButDoesNotDraw) {
  TCanvas canvas;
  // Measuring uses only the font: two characters of 6 pixels, one line of 13. Drawing calls throw
  // std::logic_error instead of being ignored.
  EXPECT_EQ(canvas.TextWidth("ab"), 12);
  EXPECT_EQ(canvas.TextHeight("0"), 13);
  EXPECT_EQ(canvas.ClipRect(), TRect{});
  EXPECT_THROW(canvas.FillRect({0, 0, 1, 1}), std::logic_error);
  TRect rect{0, 0, 10, 10};
  EXPECT_THROW(canvas.DrawText("x", rect, 0), std::logic_error);
}

}  // namespace
