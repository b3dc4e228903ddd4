// The Qt font engine: TFont heights in logical pixels, metrics that agree
// with each other, face lookup, and text blended onto a software bitmap.
#include "ui/qt/QtFontEngine.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <gtest/gtest.h>

#include "ui/graphics/Bitmap.h"
#include "ui/graphics/Canvas.h"
#include "ui/graphics/Font.h"
#include "ui/qt/QtTestApplication.h"
#include "ui/qt/QtText.h"

namespace {

// Runs each test with a QtFontEngine installed as the engine that canvases use, next to a second
// one that the tests question directly. SetUp creates the Qt application before anything touches a
// QFont, then installs the engine and keeps the one it replaced. TearDown puts that one back and
// resets the code page to 1252, because both are global and would carry over into later tests.
// Real faces differ between hosts, so most checks compare measurements with each other and not
// with fixed numbers.
class QtFontEngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    cvtest::QtTestApplication();
    Previous = ui::InstallFontEngine(std::make_unique<ui::QtFontEngine>());
  }
  void TearDown() override {
    ui::InstallFontEngine(std::move(Previous));
    ui::SetQtAnsiCodePage(1252);
  }

  // Built together with the fixture, before SetUp runs, so its constructor cannot count on SetUp
  // having created the Qt application.
  ui::QtFontEngine Engine;
  std::unique_ptr<ui::FontEngine> Previous;
};

TEST_F(QtFontEngineTest, HeightsBecomePixelSizes) {
  ui::TFont font;
  // A negative height is the size of the characters without internal leading, so -11 maps straight
  // to 11 pixels.
  font.SetHeight(-11);
  EXPECT_EQ(ui::QtFontEngine::ToQFont(font).pixelSize(), 11);
  font.SetSize(12);  // 16 pixels at 96 dpi
  EXPECT_EQ(ui::QtFontEngine::ToQFont(font).pixelSize(), 16);
  // Height 0 asks for the default, which comes out as 11 pixels.
  font.SetHeight(0);
  EXPECT_EQ(ui::QtFontEngine::ToQFont(font).pixelSize(), 11);
  // A positive height asks for the whole cell.
  font.SetHeight(30);
  ui::TTextMetrics cell = Engine.Metrics(font);
  // Pixel sizes are whole numbers, so the cell can miss the requested height by one. The character
  // size below it must be smaller than 30, because the cell also includes the leading.
  EXPECT_NEAR(cell.Height, 30, 1);
  EXPECT_LT(ui::QtFontEngine::ToQFont(font).pixelSize(), 30);
}

TEST_F(QtFontEngineTest, StylesReachTheQFont) {
  ui::TFont font;
  font.SetStyle({ui::fsBold, ui::fsItalic, ui::fsUnderline, ui::fsStrikeOut});
  QFont qfont = ui::QtFontEngine::ToQFont(font);
  EXPECT_TRUE(qfont.bold());
  EXPECT_TRUE(qfont.italic());
  EXPECT_TRUE(qfont.underline());
  EXPECT_TRUE(qfont.strikeOut());
  font.SetStyle({});
  EXPECT_FALSE(ui::QtFontEngine::ToQFont(font).bold());
}

TEST_F(QtFontEngineTest, AFixedPitchFontGetsAFixedPitchFace) {
  ui::TFont font;
  // With a name no face has, the pitch is what remains to choose by.
  font.SetName("No Such Face");
  font.SetPitch(ui::fpFixed);
  EXPECT_TRUE(QFontInfo(ui::QtFontEngine::ToQFont(font)).fixedPitch());
}

TEST_F(QtFontEngineTest, MetricsAgreeWithEachOther) {
  ui::TFont font;
  font.SetHeight(-16);
  ui::TTextMetrics metrics = Engine.Metrics(font);
  EXPECT_EQ(metrics.Height, metrics.Ascent + metrics.Descent);
  EXPECT_GE(metrics.Height, 16);
  // The font asks for 16 pixels of character height; what the cell has beyond that is leading, so
  // a cell of 19 would give 3.
  EXPECT_EQ(metrics.InternalLeading, metrics.Height - 16);
  EXPECT_GT(metrics.AveCharWidth, 0);
  EXPECT_GE(metrics.MaxCharWidth, metrics.AveCharWidth);
  // Measured from the top of the cell: the underline may start one pixel above the baseline at the
  // earliest, and no lower than the cell's bottom.
  EXPECT_GT(metrics.UnderlinePosition, metrics.Ascent - 2);
  EXPECT_LE(metrics.UnderlinePosition, metrics.Height);
  font.SetHeight(-32);
  EXPECT_GT(Engine.Metrics(font).Height, metrics.Height);
}

TEST_F(QtFontEngineTest, WidthsGrowWithTheText) {
  ui::TFont font;
  EXPECT_EQ(Engine.TextWidth(font, ""), 0);
  int one = Engine.TextWidth(font, "W");
  EXPECT_GT(one, 0);
  EXPECT_GT(Engine.TextWidth(font, "WW"), one);
  // True only of a proportional face, so this also requires the default font to be one.
  EXPECT_GT(Engine.TextWidth(font, "W"), Engine.TextWidth(font, "i"));
  // The canvas measures through the installed engine.
  ui::TCanvas canvas;
  EXPECT_EQ(canvas.TextWidth("Setup"), Engine.TextWidth(canvas.Font(), "Setup"));
}

TEST_F(QtFontEngineTest, InstalledFacesAreTheDatabasesIgnoringCase) {
  QStringList families = QFontDatabase::families();
  ASSERT_FALSE(families.isEmpty());
  std::string family = ui::AnsiFromQString(families.front());
  EXPECT_TRUE(Engine.IsFontInstalled(family));
  EXPECT_TRUE(Engine.IsFontInstalled(ui::AnsiFromQString(families.front().toUpper())));
  EXPECT_FALSE(Engine.IsFontInstalled("No Such Face 4711"));
  // The free function goes through the installed engine, so it has to agree with the one asked
  // directly.
  EXPECT_TRUE(ui::IsFontInstalled(family));
}

TEST_F(QtFontEngineTest, DoubleByteCharactersAreSteppedOverWhole) {
  // The literal is split because "a" is a hex digit and would otherwise be read as part of the
  // escape before it.
  EXPECT_EQ(Engine.NextCharIndex("\x93\xFA" "a", 0), 1u);  // 1252: every byte a character
  // In code page 932 the byte 0x93 leads a two-byte character, so the step from 0 lands on 2, and
  // the "a" there ends at 3.
  ui::SetQtAnsiCodePage(932);
  EXPECT_EQ(Engine.NextCharIndex("\x93\xFA" "a", 0), 2u);
  EXPECT_EQ(Engine.NextCharIndex("\x93\xFA" "a", 2), 3u);
  EXPECT_EQ(Engine.NextCharIndex("\x93", 0), 1u);  // a cut-off lead byte ends the text
}

TEST_F(QtFontEngineTest, TextOnABitmapStaysInItsCellAndClip) {
  ui::TBitmap bitmap(120, 40);
  ui::TCanvas& canvas = bitmap.Canvas();
  // With no background filled behind the text, each pixel that is not white is ink.
  canvas.Brush().SetStyle(ui::bsClear);
  canvas.Font().SetColor(ui::clBlack);
  canvas.Font().SetHeight(-16);
  canvas.TextOut(10, 5, "Wg");
  ui::TSize extent = canvas.TextExtent("Wg");
  int inside = 0;
  bool outside = false;
  for (int y = 0; y < bitmap.Height(); ++y) {
    for (int x = 0; x < bitmap.Width(); ++x) {
      if (bitmap.Pixel(x, y) == ui::clWhite) continue;
      // Glyphs may hang over their advance width a little, so two extra columns are allowed on the
      // right; the other three sides are strict.
      bool inCell = x >= 10 && x < 10 + extent.cx + 2 && y >= 5 && y < 5 + extent.cy;
      if (inCell)
        ++inside;
      else
        outside = true;
    }
  }
  EXPECT_GT(inside, 10);
  EXPECT_FALSE(outside);

  // Anti-aliased edges blend with what lies under them.
  ui::TBitmap red(60, 30);
  red.Canvas().Brush().SetColor(ui::clRed);
  red.Canvas().FillRect({0, 0, 60, 30});
  red.Canvas().Brush().SetStyle(ui::bsClear);
  red.Canvas().Font().SetColor(ui::clBlue);
  red.Canvas().Font().SetHeight(-20);
  red.Canvas().TextOut(2, 2, "O");
  bool mixed = false;
  for (int y = 0; y < 30 && !mixed; ++y)
    for (int x = 0; x < 60 && !mixed; ++x) {
      ui::TColor pixel = red.Pixel(x, y);
      // Pure background has no blue and a fully covered pixel has no red, so a pixel with both can
      // only come from blending.
      mixed = ui::GetRValue(pixel) > 0 && ui::GetBValue(pixel) > 0;
    }
  EXPECT_TRUE(mixed);

  ui::TBitmap clipped(120, 40);
  clipped.Canvas().Font().SetHeight(-16);
  // An empty rectangle clips everything away, so neither glyphs nor background may reach the
  // bitmap.
  clipped.Canvas().TextRect({0, 0, 0, 0}, 10, 5, "Wg");
  for (int y = 0; y < clipped.Height(); ++y)
    for (int x = 0; x < clipped.Width(); ++x) ASSERT_EQ(clipped.Pixel(x, y), ui::clWhite) << x << "," << y;
}

}  // namespace
