/*
 * Checks text layout and drawing against the fixed character widths of the headless engine. The
 * first tests look at the layout alone: line breaks, tabs, accelerator prefixes and measured
 * sizes. The fixture tests then draw on a bitmap and compare the bounds of the ink with positions
 * worked out from those widths. Glyphs need not fill their cells sideways, so horizontal checks
 * are mostly limits, while the vertical ones are exact.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/graphics/Bitmap.h"
#include "ui/graphics/Canvas.h"
#include "ui/graphics/RasterTestSupport.h"
#include "ui/graphics/TextLayout.h"

namespace {

using namespace ui;

// The default font (8 points) in the headless engine: line height 13; blank
// and narrow characters 3, upper case 7, wide 9, digits and the rest 6.
struct LayoutCase {
  const char* Text;
  int MaxWidth;
  win::UINT Format;
  // The expected lines after prefixes are removed and line breaks taken out; Width is that of the
  // widest line.
  std::vector<std::string> Lines;
  int Width;
};

// "Hello" is 25 wide, the blank 3 and "world" 30, so at width 40 the text breaks, the blank at the
// break disappears and the widest line is 30. A word too long for the width is cut by characters,
// 20 / 6 = 3 at a time, and at least one goes on a line even at width 0. An empty text has no
// lines, but a lone "&" has one empty line.
TEST(DrawText, LaysOutLines) {
  // Tab stops are 8 * 6 = 48 pixels apart: "a\tb" ends at 48 + 6 = 54. Eight letters end exactly
  // on a stop, so the tab goes on to 96 and the x ends at 102. Without DT_EXPANDTABS a tab is an
  // ordinary character of 6, as are CR and LF under DT_SINGLELINE: 18 + 12 + 21 = 51.
  const std::vector<LayoutCase> cases = {
      {"", 100, 0, {}, 0},
      {"&", 100, 0, {""}, 0},
      {"&&", 100, 0, {"&"}, 6},
      {"&&", 100, DT_NOPREFIX, {"&&"}, 12},
      {"a&b", 100, 0, {"ab"}, 12},
      {"abc&", 100, 0, {"abc"}, 18},
      {"a&&&b", 100, DT_HIDEPREFIX, {"a&b"}, 18},
      {"Hello world", 200, DT_WORDBREAK, {"Hello world"}, 58},
      {"Hello world", 40, DT_WORDBREAK, {"Hello", "world"}, 30},
      {"Hello world", 40, 0, {"Hello world"}, 58},
      {"aaa   bbb", 20, DT_WORDBREAK, {"aaa", "bbb"}, 18},
      {"  aa bb", 20, DT_WORDBREAK, {"  aa", "bb"}, 18},
      {"abcdefghij", 20, DT_WORDBREAK, {"abc", "def", "ghi", "j"}, 18},
      {"ab cdefghij", 20, DT_WORDBREAK, {"ab", "cde", "fgh", "ij"}, 18},
      {"ab", 0, DT_WORDBREAK, {"a", "b"}, 6},
      {"one\r\ntwo\nthree\rfour", 100, 0, {"one", "two", "three", "four"}, 30},
      {"x\r\n", 100, 0, {"x", ""}, 6},
      {"\r\n\r\n", 100, DT_WORDBREAK, {"", "", ""}, 0},
      {"one\r\ntwo", 100, DT_SINGLELINE, {"one\r\ntwo"}, 51},
      {"one two", 20, DT_SINGLELINE | DT_WORDBREAK, {"one two"}, 42},
      {"a\tb", 100, DT_EXPANDTABS, {"a\tb"}, 54},
      {"a\tb", 100, 0, {"a\tb"}, 18},
      {"\t\tx", 200, DT_EXPANDTABS, {"\t\tx"}, 102},
      {"abcdefgh\tx", 200, DT_EXPANDTABS, {"abcdefgh\tx"}, 102},
      {"a\tb c", 60, DT_EXPANDTABS | DT_WORDBREAK, {"a\tb", "c"}, 54},
  };
  TFont font;
  for (const LayoutCase& c : cases) {
    SCOPED_TRACE(testing::Message() << '"' << c.Text << "\" width " << c.MaxWidth << " format 0x" << std::hex
                                    << c.Format);
    TTextLayout layout = LayoutText(c.Text, font, c.MaxWidth, c.Format);
    std::vector<std::string> lines;
    for (const TTextLine& line : layout.Lines) lines.push_back(line.Text);
    EXPECT_EQ(lines, c.Lines);
    EXPECT_EQ(layout.Width, c.Width);
    EXPECT_EQ(layout.Height, 13 * static_cast<int>(c.Lines.size()));
  }
}

TEST(DrawText, MarksOnlyTheFirstAccelerator) {
  TFont font;
  // The offsets count within the line's own text, after the prefix is removed, and equal offsets
  // mean no accelerator. The second "&" is removed as well but marks nothing.
  TTextLayout layout = LayoutText("Hello &world &again", font, 40, DT_WORDBREAK);
  ASSERT_EQ(layout.Lines.size(), 3u);
  EXPECT_EQ(layout.Lines[0].AcceleratorBegin, layout.Lines[0].AcceleratorEnd);
  EXPECT_EQ(layout.Lines[1].Text, "world");
  EXPECT_EQ(layout.Lines[1].AcceleratorBegin, 0u);
  EXPECT_EQ(layout.Lines[1].AcceleratorEnd, 1u);
  EXPECT_EQ(layout.Lines[2].AcceleratorBegin, layout.Lines[2].AcceleratorEnd);
}

TEST(DrawText, BoldAddsAPixelPerCharacter) {
  TFont font;
  font.SetStyle({fsBold});
  EXPECT_EQ(LayoutText("ab", font, 100, 0).Width, 14);
  // Tab stops widen with the bold characters: the stop is at 8 * 7 = 56, and "b" adds 7.
  EXPECT_EQ(LayoutText("a\tb", font, 100, DT_EXPANDTABS).Width, 8 * 7 + 7);
}

TEST(DrawText, CalcRectKeepsLeftAndTop) {
  TCanvas canvas;  // measuring needs no device
  struct Case {
    const char* Text;
    win::UINT Format;
    TRect Expected;
    int Height;
  };
  const std::vector<Case> cases = {
      {"", DT_CALCRECT, {10, 20, 10, 20}, 0},
      {"", DT_CALCRECT | DT_SINGLELINE, {10, 20, 10, 20}, 0},
      {" ", DT_CALCRECT | DT_EXPANDTABS | DT_NOCLIP, {10, 20, 13, 33}, 13},
      {"& ", DT_CALCRECT, {10, 20, 13, 33}, 13},
      {"Hello world", DT_CALCRECT | DT_WORDBREAK, {10, 20, 40, 46}, 26},
      {"Hello world", DT_CALCRECT | DT_WORDBREAK | DT_RIGHT, {10, 20, 40, 46}, 26},
      {"Hello", DT_CALCRECT | DT_SINGLELINE | DT_VCENTER | DT_CENTER, {10, 20, 35, 33}, 13},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Text);
    // DrawText overwrites the rectangle, so each case needs a new one. Its width of 40 is the
    // limit for word breaks. Right and bottom are then set from the text, and even right or
    // centred text keeps its left edge at 10.
    TRect rect{10, 20, 50, 21};
    EXPECT_EQ(canvas.DrawText(c.Text, rect, c.Format), c.Height);
    EXPECT_EQ(rect, c.Expected);
  }
}

class DrawTextOnBitmap : public testing::Test {
 protected:
  // A clear brush keeps DrawText from painting a background, so the ink bounds show only glyphs
  // and underlines.
  DrawTextOnBitmap() : Bitmap(100, 40) { Canvas().Brush().SetStyle(bsClear); }
  TCanvas& Canvas() { return Bitmap.Canvas(); }
  TRect Ink() const { return cvtest::InkBounds(Bitmap, clWhite); }
  TBitmap Bitmap;
};

// Glyphs of the 8-point font sit in rows 4 to 10 of their line (ascent 11, 7 rows).
TEST_F(DrawTextOnBitmap, UnderlinesTheAcceleratorBelowTheBaseline) {
  TRect rect{0, 0, 100, 40};
  EXPECT_EQ(Canvas().DrawText("&ab", rect, 0), 13);
  // Row 12 holds the underline, as wide as "a" (6).
  for (int x = 0; x < 6; ++x) EXPECT_EQ(Bitmap.Pixel(x, 12), clBlack) << x;
  // The second character gets no underline. The ink ends at 13 because of the underline; the
  // glyphs alone would end at 11.
  EXPECT_EQ(Bitmap.Pixel(6, 12), clWhite);
  TRect ink = Ink();
  EXPECT_EQ(ink.Left, 0);
  EXPECT_EQ(ink.Top, 4);
  EXPECT_LE(ink.Right, 12);
  EXPECT_EQ(ink.Bottom, 13);
}

TEST_F(DrawTextOnBitmap, DrawsNoUnderlineWhenPrefixesAreHiddenOrOff) {
  for (win::UINT format : {DT_HIDEPREFIX, DT_NOPREFIX}) {
    // Setting the colour also makes the brush solid again, without which FillRect would wipe
    // nothing. The style goes back to clear before the text is drawn.
    Bitmap.Canvas().Brush().SetColor(clWhite);
    Canvas().FillRect({0, 0, 100, 40});
    Canvas().Brush().SetStyle(bsClear);
    TRect rect{0, 0, 100, 40};
    Canvas().DrawText("&ab", rect, format);
    EXPECT_FALSE(cvtest::RowHasColour(Bitmap, 12, 0, 100, clBlack)) << format;
  }
  // With DT_NOPREFIX the ampersand itself is drawn: the ink starts in its cell.
  EXPECT_LT(Ink().Left, 6);
  // The bitmap still holds the last format, DT_NOPREFIX: three characters take 18 pixels, where
  // "ab" alone would end at 12.
  EXPECT_GT(Ink().Right, 12);
}

TEST_F(DrawTextOnBitmap, AlignsLines) {
  struct Case {
    win::UINT Format;
    TRect Rect;
    int LineLeft;  // "ab" is 12 wide, 13 high
    int LineTop;
  };
  // With a line of 12 x 13 in a rectangle of 100 x 33, right is 100 - 12 = 88, centre 88 / 2 = 44,
  // the vertical middle (33 - 13) / 2 = 10 and the bottom 33 - 13 = 20.
  const std::vector<Case> cases = {
      {DT_LEFT, {0, 0, 100, 33}, 0, 0},
      {DT_RIGHT, {0, 0, 100, 33}, 88, 0},
      {DT_CENTER, {0, 0, 100, 33}, 44, 0},
      {DT_SINGLELINE | DT_VCENTER, {0, 0, 100, 33}, 0, 10},
      {DT_SINGLELINE | DT_BOTTOM | DT_RIGHT, {0, 0, 100, 33}, 88, 20},
      {DT_VCENTER, {0, 0, 100, 33}, 0, 0},  // multi-line text ignores vertical alignment
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Format);
    Canvas().Brush().SetColor(clWhite);
    Canvas().FillRect({0, 0, 100, 40});
    Canvas().Brush().SetStyle(bsClear);
    TRect rect = c.Rect;
    Canvas().DrawText("ab", rect, c.Format);
    TRect ink = Ink();
    EXPECT_GE(ink.Left, c.LineLeft);
    EXPECT_LE(ink.Right, c.LineLeft + 12);
    // The glyph rows 4 to 10 move with the line; Bottom is one past the last row.
    EXPECT_EQ(ink.Top, c.LineTop + 4);
    EXPECT_EQ(ink.Bottom, c.LineTop + 11);
  }
}

TEST_F(DrawTextOnBitmap, ClipsToTheRectangleUnlessNoClip) {
  TRect rect{0, 0, 7, 40};
  Canvas().DrawText("abc", rect, 0);
  EXPECT_LE(Ink().Right, 7);
  // The second text goes over the first without wiping, as only the right edge of the ink matters.
  // The three characters need 18 pixels.
  rect = {0, 0, 7, 40};
  Canvas().DrawText("abc", rect, DT_NOCLIP);
  EXPECT_GT(Ink().Right, 12);
}

TEST_F(DrawTextOnBitmap, SolidBrushFillsEachLinesExtent) {
  Canvas().Brush().SetColor(clYellow);
  TRect rect{0, 0, 100, 40};
  Canvas().DrawText("abc\r\na", rect, 0);
  // The first line fills columns 0 to 17, the second only 0 to 5, on rows 13 to 25. The rest of
  // the rectangle stays white.
  EXPECT_EQ(Bitmap.Pixel(17, 0), clYellow);
  EXPECT_EQ(Bitmap.Pixel(18, 0), clWhite);
  EXPECT_EQ(Bitmap.Pixel(5, 25), clYellow);
  EXPECT_EQ(Bitmap.Pixel(6, 25), clWhite);
  EXPECT_EQ(Bitmap.Pixel(0, 26), clWhite);
}

TEST_F(DrawTextOnBitmap, ExpandsTabsWhenDrawing) {
  TRect rect{0, 0, 100, 40};
  Canvas().DrawText("\tx", rect, DT_EXPANDTABS);
  // The tab leads to the stop at 48, and the x is 6 wide.
  EXPECT_GE(Ink().Left, 48);
  EXPECT_LE(Ink().Right, 54);
}

}  // namespace
