#include "wizard/main/BackgroundPaint.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "MainTestSupport.h"
#include "package/Languages.h"
#include "package/SetupData.h"
#include "support/TempPrefix.h"
#include "ui/graphics/Bitmap.h"
#include "ui/graphics/FontEngine.h"
#include "ui/graphics/RasterDevice.h"

namespace {

using namespace ui;

struct TTextRun {
  std::string Text;
  TPoint At;
  std::string FontName;
  int FontSize = 0;
  TFontStyles Style;
  TColor Color = 0;
};

// Draws into a bitmap and keeps what was asked of it.
class TRecordingDevice final : public RasterDevice {
 public:
  using RasterDevice::RasterDevice;
  // Both overrides record and then pass the call on, so the pixels can be checked as well as the
  // calls.
  void FillRect(const TRect& rect, TColor rgb) override {
    ++Fills;
    RasterDevice::FillRect(rect, rgb);
  }
  void DrawTextRun(TPoint at, std::string_view text, const TFont& font, TColor rgb,
                   const std::optional<TRect>& clip) override {
    Runs.push_back({std::string(text), at, font.Name(), font.Size(), font.Style(), rgb});
    RasterDevice::DrawTextRun(at, text, font, rgb, clip);
  }
  int Fills = 0;
  std::vector<TTextRun> Runs;
};

class BackgroundPaint : public testing::Test {
 protected:
  BackgroundPaint() {
    package::SetupHeader.AppName = "";
    package::SetupHeader.AppCopyright = "";
  }

  // Every call makes a new device, so Fills and Runs start from zero even when a test paints in a
  // loop. The canvas holds a plain pointer to the device and ends before it does.
  void Paint(int width, int height) {
    Bitmap.SetSize(width, height);
    Device = std::make_unique<TRecordingDevice>(Bitmap);
    TCanvas canvas(Device.get());
    wizard::PaintBackground(canvas, {0, 0, width, height});
  }

  maintest::TMainStateScope State;
  cvtest::TempPrefix Prefix;
  // The device draws into this bitmap, so the bitmap is declared first and destroyed after it.
  TBitmap Bitmap;
  std::unique_ptr<TRecordingDevice> Device;
};

TEST_F(BackgroundPaint, EqualColoursAreOneFlatFill) {
  package::SetupHeader.BackColorStart = package::SetupHeader.BackColorEnd = RGB(0, 0, 128);
  Paint(40, 30);
  EXPECT_EQ(Device->Fills, 1);
  for (int y : {0, 15, 29})
    for (int x : {0, 20, 39}) EXPECT_EQ(Bitmap.Pixel(x, y), RGB(0, 0, 128)) << x << "," << y;
}

struct TGradientCase {
  const char* Name;
  bool LeftToRight;
  TColor Start;
  TColor End;
  TColor FirstBand;
  TColor Band31;
  TColor LastVisibleBand;  // i = 62, at the far edge
};

// Band i has the colour Start + i * (End - Start) / 63 per channel, in integer arithmetic. The
// bands seen are 0 to 62, so End itself is not reached: a channel going from 0 to 126 stops at
// 124. For the falling case band 31 is 10 - 310 / 63 = 10 - 4 = 6; rounding down would give 5.
TEST_F(BackgroundPaint, GradientRunsInBandsThatStopOneStepShortOfTheEnd) {
  const TGradientCase cases[] = {
      {"top to bottom", false, RGB(0, 0, 0), RGB(126, 63, 252), RGB(0, 0, 0), RGB(62, 31, 124), RGB(124, 62, 248)},
      {"left to right", true, RGB(0, 0, 0), RGB(126, 63, 252), RGB(0, 0, 0), RGB(62, 31, 124), RGB(124, 62, 248)},
      // Falling colours: the step is truncated toward zero, not rounded down.
      {"falling", false, RGB(10, 10, 10), RGB(0, 0, 0), RGB(10, 10, 10), RGB(6, 6, 6), RGB(1, 1, 1)},
  };
  for (const TGradientCase& c : cases) {
    SCOPED_TRACE(c.Name);
    package::SetupHeader.BackColorStart = static_cast<std::uint32_t>(c.Start);
    package::SetupHeader.BackColorEnd = static_cast<std::uint32_t>(c.End);
    // The option stays in the global header between cases, so the vertical ones have to clear it.
    if (c.LeftToRight)
      package::SetupHeader.Options.Include(package::shGradientLeftToRight);
    else
      package::SetupHeader.Options.Exclude(package::shGradientLeftToRight);
    // 126 pixels along the gradient: band i covers 2i and 2i + 1.
    const int along = 126, across = 10;
    Paint(c.LeftToRight ? along : across, c.LeftToRight ? across : along);
    // Samples along the gradient on its middle line; pixelAcross samples at right angles to it,
    // where the colour must not change.
    auto pixelAt = [&](int position) {
      return c.LeftToRight ? Bitmap.Pixel(position, across / 2) : Bitmap.Pixel(across / 2, position);
    };
    auto pixelAcross = [&](int position) {
      return c.LeftToRight ? Bitmap.Pixel(along / 2, position) : Bitmap.Pixel(position, along / 2);
    };
    EXPECT_EQ(pixelAt(0), c.FirstBand);
    EXPECT_EQ(pixelAt(63), c.Band31);
    EXPECT_EQ(pixelAt(along - 1), c.LastVisibleBand);
    EXPECT_EQ(pixelAcross(0), pixelAcross(across - 1));
  }
}

struct TFontCase {
  const char* Name;
  std::string TitleFontName;
  int TitleFontSize;
  std::string ExpectedName;
  int ExpectedSize;
};

// When the face is not installed the requested size is dropped together with the name: 40 becomes
// 29, not Arial at 40.
TEST_F(BackgroundPaint, TitleUsesTheLanguageFontElseArial29) {
  const TFontCase cases[] = {
      {"installed", "Times New Roman", 20, "Times New Roman", 20},
      {"missing face", "No Such Face", 40, "Arial", 29},
  };
  for (const TFontCase& c : cases) {
    SCOPED_TRACE(c.Name);
    package::SetupHeader.AppName = "Title";
    package::ActiveLanguageRecord.TitleFontName = c.TitleFontName;
    package::ActiveLanguageRecord.TitleFontSize = c.TitleFontSize;
    Paint(400, 300);
    ASSERT_EQ(Device->Runs.size(), 2u);
    for (const TTextRun& run : Device->Runs) {
      EXPECT_EQ(run.Text, "Title");
      EXPECT_EQ(run.FontName, c.ExpectedName);
      EXPECT_EQ(run.FontSize, c.ExpectedSize);
      EXPECT_EQ(run.Style, (TFontStyles{fsBold, fsItalic}));
    }
    // The shadow first, 4 pixels right and down of the white text.
    EXPECT_EQ(Device->Runs[0].Color, clBlack);
    EXPECT_EQ(Device->Runs[0].At.X, 12);
    EXPECT_EQ(Device->Runs[0].At.Y, 12);
    EXPECT_EQ(Device->Runs[1].Color, clWhite);
    EXPECT_EQ(Device->Runs[1].At.X, 8);
    EXPECT_EQ(Device->Runs[1].At.Y, 8);
  }
}

// The text is placed by its far corner, so its position depends on the measured size of the font
// really used.
TEST_F(BackgroundPaint, CopyrightSitsOnTheBottomRightInRegularArial8WhenTheFaceIsMissing) {
  package::SetupHeader.AppCopyright = "(c) Maker";
  package::ActiveLanguageRecord.CopyrightFontName = "No Such Face";
  package::ActiveLanguageRecord.CopyrightFontSize = 14;
  Paint(400, 300);
  ASSERT_EQ(Device->Runs.size(), 2u);
  const TTextRun& shadow = Device->Runs[0];
  const TTextRun& text = Device->Runs[1];
  EXPECT_EQ(text.FontName, "Arial");
  EXPECT_EQ(text.FontSize, 8);
  EXPECT_TRUE(text.Style.Empty());
  EXPECT_EQ(shadow.Color, clBlack);
  EXPECT_EQ(text.Color, clWhite);
  EXPECT_EQ(shadow.At.X, text.At.X + 1);
  EXPECT_EQ(shadow.At.Y, text.At.Y + 1);
  // The same font is measured again here so that the expected corner does not depend on fixed
  // glyph widths.
  TFont font;
  font.SetName("Arial");
  font.SetSize(8);
  const TTextMetrics metrics = CurrentFontEngine().Metrics(font);
  // The right edge falls on 394 and, below, the bottom edge on 294: a margin of 6 pixels for the
  // white text, while its shadow reaches one pixel further.
  EXPECT_EQ(text.At.X + CurrentFontEngine().TextWidth(font, "(c) Maker"), 400 - 6);
  EXPECT_EQ(text.At.Y + metrics.Height, 300 - 6);
}

// "表示" in code page 932.
const std::string DoubleByteName = "\x95\x5C\x8E\xA6";

// Changes LC_ALL for the life of the object. An empty Previous means the variable was not set, and
// it is then removed again instead of being set to an empty text. The old value is copied into a
// string because setenv may invalidate what getenv returned.
struct TLocaleScope {
  explicit TLocaleScope(const char* locale) {
    if (const char* old = std::getenv("LC_ALL")) Previous = old;
    setenv("LC_ALL", locale, 1);
  }
  ~TLocaleScope() {
    if (Previous)
      setenv("LC_ALL", Previous->c_str(), 1);
    else
      unsetenv("LC_ALL");
  }
  std::optional<std::string> Previous;
};

// This does not use the fixture, whose prefix would already exist before the test body could
// change the locale. Here the locale is set first and the prefix is created under it.
TEST(BackgroundPaintDoubleByte, NameWithDoubleByteCharactersIsBoldWithoutItalics) {
  maintest::TMainStateScope state;
  TLocaleScope japanese("ja_JP.UTF-8");
  cvtest::TempPrefix prefix;
  package::SetupHeader.AppName = DoubleByteName;
  TBitmap bitmap(400, 300);
  TRecordingDevice device(bitmap);
  TCanvas canvas(&device);
  wizard::PaintBackground(canvas, {0, 0, 400, 300});
  ASSERT_FALSE(device.Runs.empty());
  EXPECT_EQ(device.Runs[0].Style, TFontStyles{fsBold});
  EXPECT_TRUE(wizard::HasDoubleByteCharacters(DoubleByteName));
  EXPECT_FALSE(wizard::HasDoubleByteCharacters("Plain name"));
}

// The bytes are those of the Japanese test; without its locale they do not count as double-byte
// characters, so the italics stay.
TEST_F(BackgroundPaint, SameBytesOutsideADoubleByteCodePageAreBoldItalic) {
  package::SetupHeader.AppName = DoubleByteName;
  Paint(400, 300);
  ASSERT_FALSE(Device->Runs.empty());
  EXPECT_EQ(Device->Runs[0].Style, (TFontStyles{fsBold, fsItalic}));
}

}  // namespace
