/*
 * Checks the text sizes and glyphs of HeadlessFontEngine against fixed numbers. The first tests
 * ask an engine object directly for metrics, widths and face names; the glyph and underline tests
 * draw through a bitmap's canvas and look at the pixels. Widths build on the average character
 * width W, which is 6 for the default font. The last test swaps the installed engine, which
 * canvases share, so it has to put the former one back.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "ui/graphics/Bitmap.h"
#include "ui/graphics/Canvas.h"
#include "ui/graphics/HeadlessFontEngine.h"
#include "ui/graphics/RasterTestSupport.h"

namespace {

using namespace ui;

TEST(HeadlessFontEngine, MetricsFollowTheTable) {
  struct Case {
    int Height;
    bool Bold;
    int LineHeight, Ascent, Descent, AveCharWidth, MaxCharWidth, UnderlinePosition, UnderlineThickness;
  };
  // A negative height is that of the characters, a positive one that of the whole cell, so -11 and
  // 13 give the same font. MaxCharWidth is one and a half times the average, rounded down: 7 gives
  // 10. The underline sits at Ascent + 1, but at -5 that would be row 6 of a 6-row cell, so it
  // moves up to 5.
  const std::vector<Case> cases = {
      {-11, false, 13, 11, 2, 6, 9, 12, 1},   // 8 points
      {-11, true, 13, 11, 2, 7, 10, 12, 1},
      {13, false, 13, 11, 2, 6, 9, 12, 1},    // the cell height of 8 points
      {0, false, 13, 11, 2, 6, 9, 12, 1},     // the default
      {-16, false, 19, 16, 3, 8, 12, 17, 1},  // 12 points
      {-39, false, 46, 39, 7, 20, 30, 40, 2}, // 29 points
      {-5, false, 6, 5, 1, 3, 4, 5, 1},       // the underline stays inside the cell
  };
  HeadlessFontEngine engine;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "height " << c.Height << (c.Bold ? " bold" : ""));
    TFont font;
    font.SetHeight(c.Height);
    if (c.Bold) font.SetStyle({fsBold});
    TTextMetrics m = engine.Metrics(font);
    EXPECT_EQ(m.Height, c.LineHeight);
    EXPECT_EQ(m.Ascent, c.Ascent);
    EXPECT_EQ(m.Descent, c.Descent);
    EXPECT_EQ(m.Ascent + m.Descent, m.Height);
    EXPECT_EQ(m.AveCharWidth, c.AveCharWidth);
    EXPECT_EQ(m.MaxCharWidth, c.MaxCharWidth);
    EXPECT_EQ(m.UnderlinePosition, c.UnderlinePosition);
    EXPECT_EQ(m.UnderlineThickness, c.UnderlineThickness);
  }
}

TEST(HeadlessFontEngine, WidthsByCharacterClass) {
  TFont font;  // W = 6
  struct Case {
    const char* Text;
    int Width;
  };
  // Narrow characters and the space take W / 2 = 3, the wide M and W of either case 9, other
  // capitals W + 1 = 7, and the rest, control and high bytes included, W = 6.
  const std::vector<Case> cases = {
      {"!',.:;I`il|", 11 * 3}, {" ", 3}, {"MWmw", 4 * 9}, {"AZ", 14}, {"0129", 24}, {"az&\t\x80\xFF", 36}, {"", 0},
  };
  HeadlessFontEngine engine;
  for (const Case& c : cases) EXPECT_EQ(engine.TextWidth(font, c.Text), c.Width) << c.Text;
  font.SetSize(12);  // W = 8
  EXPECT_EQ(engine.TextWidth(font, "iMA0x "), 4 + 12 + 9 + 8 + 8 + 4);
}

TEST(HeadlessFontEngine, KnowsItsFacesWhateverTheCase) {
  HeadlessFontEngine engine;
  EXPECT_TRUE(engine.IsFontInstalled("MS Shell Dlg"));
  EXPECT_TRUE(engine.IsFontInstalled("arial"));
  EXPECT_FALSE(engine.IsFontInstalled("Arial Black"));
  EXPECT_FALSE(engine.IsFontInstalled(""));
}

// Every glyph leaves ink, and only inside its own cell less its last column.
TEST(HeadlessFontEngine, GlyphsStayInsideTheirCell) {
  for (int height : {-11, -39}) {
    for (bool bold : {false, true}) {
      TFont font;
      font.SetHeight(height);
      if (bold) font.SetStyle({fsBold});
      for (int code = 0x01; code <= 0xFF; ++code) {
        if (code == ' ') continue;
        std::string text(1, static_cast<char>(code));
        TBitmap bitmap(60, 60);
        bitmap.Canvas().Font().Assign(font);
        // A clear brush keeps the text background unpainted, so what InkBounds finds is the glyph
        // alone.
        bitmap.Canvas().Brush().SetStyle(bsClear);
        // The margin of 5 lets ink left of or above the cell show up instead of being clipped.
        bitmap.Canvas().TextOut(5, 5, text);
        TRect ink = cvtest::InkBounds(bitmap, clWhite);
        TTextMetrics m = bitmap.Canvas().TextMetrics();
        SCOPED_TRACE(testing::Message() << "code " << code << " height " << height << (bold ? " bold" : ""));
        ASSERT_FALSE(IsRectEmpty(ink));
        EXPECT_GE(ink.Left, 5);
        // Right is exclusive, so this keeps the cell's last column blank as a gap to the next
        // character.
        EXPECT_LE(ink.Right, 5 + bitmap.Canvas().TextWidth(text) - 1);
        EXPECT_GE(ink.Top, 5);
        EXPECT_LE(ink.Bottom, 5 + m.Ascent);
      }
    }
  }
}

TEST(HeadlessFontEngine, UnderlineAndStrikeOutSpanTheRun) {
  TBitmap bitmap(40, 20);
  bitmap.Canvas().Brush().SetStyle(bsClear);
  bitmap.Canvas().Font().SetStyle({fsUnderline, fsStrikeOut});
  bitmap.Canvas().Font().SetColor(clRed);
  bitmap.Canvas().TextOut(0, 0, "a b");
  // "a b" is 6 + 3 + 6 = 15 pixels wide; both lines run through the space too and stop before
  // column 15.
  for (int x = 0; x < 15; ++x) {
    EXPECT_EQ(bitmap.Pixel(x, 12), clRed) << x;
    EXPECT_EQ(bitmap.Pixel(x, 7), clRed) << x;
  }
  EXPECT_EQ(bitmap.Pixel(15, 12), clWhite);
}

// Gives 100 per character whatever the font, widths the built-in engine would not give for these
// texts.
class CountingEngine : public HeadlessFontEngine {
 public:
  int TextWidth(const TFont&, std::string_view text) const override { return 100 * static_cast<int>(text.size()); }
};

TEST(FontEngine, AnInstalledEngineMeasuresUntilReplaced) {
  std::unique_ptr<FontEngine> previous = InstallFontEngine(std::make_unique<CountingEngine>());
  TCanvas canvas;
  EXPECT_EQ(canvas.TextWidth("ab"), 200);
  TRect rect{0, 0, 250, 0};
  // The five characters would need 500, more than the 250 allowed, so the text breaks at the space
  // and the longest line, "ab", makes the width 200.
  canvas.DrawText("ab ab", rect, DT_CALCRECT | DT_WORDBREAK);
  EXPECT_EQ(rect.Right, 200);
  // Null brings the default engine back, and the same canvas measures with it at once: 2 x 6 = 12.
  InstallFontEngine(nullptr);
  EXPECT_EQ(canvas.TextWidth("ab"), 12);
  // The engine is shared by the whole process; later tests would otherwise measure with another
  // one than they started with.
  InstallFontEngine(std::move(previous));
}

}  // namespace
