/*
 * Checks how a font is chosen and how a form is resized to suit it. SetFontFace is tried on a bare
 * font. The SetFormFontTest fixture builds a form with one button, and its tests write the wanted
 * face, size and design height into the global ActiveLanguageRecord before calling SetFormFont.
 * The expected rectangles follow from the ratio of the two heights that call returns, Measured
 * over Standard. The fixture's destructor resets the record, so one test's font does not reach the
 * next.
 */
#include "package/dialogs/DialogFonts.h"

#include <gtest/gtest.h>

#include "package/Languages.h"
#include "ui/Application.h"
#include "ui/Buttons.h"
#include "ui/Panel.h"
#include "ui/headless/HeadlessSession.h"

namespace {

// The headless font engine: 8 points measure 13 pixels ("0" in a line of
// character height 11), 10 points 15, 12 points 19.

TEST(SetFontFace, AnInstalledFaceKeepsItsSizeAMissingOneTakesTheFallback) {
  struct Case {
    const char* Name;
    int Size;
    const char* ExpectedName;
    int ExpectedHeight;
    bool Installed;
  };
  const Case cases[] = {
      {"Tahoma", 10, "Tahoma", -13, true},       // points: MulDiv(-10, 96, 72)
      {"tahoma", 12, "tahoma", -16, true},       // faces match ignoring case
      {"Tahoma", -15, "Tahoma", -15, true},      // a pixel height at 96 dpi
      {"No Such Face", 12, "Arial", -39, false},  // the fallback's own size: MulDiv(-29, 96, 72)
      {"", 9, "Arial", -39, false},
  };
  // The result tells whether the requested face was found. The fallback size 29 differs from all
  // the requested sizes, so a height of -39 shows that the requested size was dropped together
  // with the missing face.
  for (const Case& c : cases) {
    ui::TFont font;
    EXPECT_EQ(package::SetFontFace(font, c.Name, c.Size, "Arial", 29), c.Installed) << c.Name;
    EXPECT_EQ(font.Name(), c.ExpectedName) << c.Name;
    EXPECT_EQ(font.Height(), c.ExpectedHeight) << c.Name;
  }
}

TEST(DefaultDialogFontName, IsTheShellDialogFaceWhenInstalled) {
  EXPECT_EQ(package::DefaultDialogFontName(), "MS Shell Dlg");
}

class SetFormFontTest : public ::testing::Test {
 protected:
  SetFormFontTest()
      : Form(ui::TComponent::Create<ui::TForm>(ui::Application())),
        Button(ui::TComponent::Create<ui::TButton>(Form)) {
    Form.SetBorderStyle(ui::bsDialog);
    // The position 40, 30 is what the tests expect to survive scaling. The width and height of 10
    // are replaced at once by the client sizes below.
    Form.SetBounds(40, 30, 10, 10);
    Form.SetClientWidth(300);
    Form.SetClientHeight(200);
    Button.SetParent(&Form);
    Button.SetBounds(10, 20, 75, 23);
  }
  ~SetFormFontTest() override { package::ResetActiveLanguage(); }

  // Members are initialised in the order they are declared, so the session must stay ahead of the
  // form and the button, which need a running widgetset when they are created.
  ui::HeadlessSession Session;
  ui::TForm& Form;
  ui::TButton& Button;
};

TEST_F(SetFormFontTest, ScalesTheLayoutByMeasuredOverStandardHeightAndKeepsTheFont) {
  struct Case {
    const char* Scenario;
    const char* FontName;
    int FontSize;
    int BaseHeight;
    const char* ExpectedFont;
    int ExpectedFontHeight;
    package::TFormTextHeights Expected;
    ui::TRect ExpectedClient;
    ui::TRect ExpectedButton;  // left, top, right, bottom
  };
  // The ratio can also shrink a form: with 15 over 17, 300 becomes 264.7, rounded to 265, and 200
  // becomes 176. Scaling edges instead of sizes matters for the button: at 19 over 13 its width
  // alone would give 110, but 124 minus 15 is 109.
  const Case cases[] = {
      {"the design height", "MS Shell Dlg", 8, 13, "MS Shell Dlg", -11, {13, 13}, {0, 0, 300, 200}, {10, 20, 85, 43}},
      // 19 / 13: 300 * 19 / 13 = 438.46 -> 438; the button's edges 10, 20,
      // 85, 43 are scaled each, to 15, 29, 124, 63.
      {"a taller font", "Tahoma", 12, 13, "Tahoma", -16, {13, 19}, {0, 0, 438, 292}, {15, 29, 124, 63}},
      {"a font drawn for larger text", "Tahoma", 10, 17, "Tahoma", -13, {17, 15}, {0, 0, 265, 176}, {9, 18, 75, 38}},
      // A missing face falls back to the default at 8 points, drawn for 13.
      {"a missing face", "No Such Face", 12, 16, "MS Shell Dlg", -11, {13, 13}, {0, 0, 300, 200}, {10, 20, 85, 43}},
      // No design height in the language: the layouts' own 13, not a division by zero.
      {"no design height", "Tahoma", 10, 0, "Tahoma", -13, {13, 15}, {0, 0, 346, 231}, {12, 23, 98, 50}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Scenario);
    // Scaling works on the current bounds, so the design size is restored for each case; otherwise
    // the ratios would multiply from one case to the next.
    Form.SetClientWidth(300);
    Form.SetClientHeight(200);
    Button.SetBounds(10, 20, 75, 23);
    package::ActiveLanguageRecord.DialogFontName = c.FontName;
    package::ActiveLanguageRecord.DialogFontSize = c.FontSize;
    package::ActiveLanguageRecord.DialogFontBaseHeight = c.BaseHeight;

    package::TFormTextHeights heights = package::SetFormFont(Form);

    EXPECT_EQ(heights.Standard, c.Expected.Standard);
    EXPECT_EQ(heights.Measured, c.Expected.Measured);
    EXPECT_EQ(Form.ClientRect(), c.ExpectedClient);
    EXPECT_EQ(Form.Left(), 40);
    EXPECT_EQ(Form.Top(), 30);
    EXPECT_EQ(Button.BoundsRect(), c.ExpectedButton);
    EXPECT_EQ(Form.Font().Name(), c.ExpectedFont);
    EXPECT_EQ(Form.Font().Height(), c.ExpectedFontHeight);
    EXPECT_TRUE(Button.Font().SameAs(Form.Font()));
  }
}

TEST_F(SetFormFontTest, ControlsInsideContainersAndTheirOwnFontsAreScaledToo) {
  ui::TPanel& panel = ui::TComponent::Create<ui::TPanel>(Form);
  panel.SetParent(&Form);
  panel.SetBounds(100, 50, 150, 100);
  ui::TButton& inner = ui::TComponent::Create<ui::TButton>(Form);
  inner.SetParent(&panel);
  inner.SetBounds(5, 5, 40, 20);
  inner.Font().SetStyle({ui::fsBold});  // a font of its own, 8 points
  package::ActiveLanguageRecord.DialogFontName = "Tahoma";
  package::ActiveLanguageRecord.DialogFontSize = 12;
  package::ActiveLanguageRecord.DialogFontBaseHeight = 13;

  package::SetFormFont(Form);  // 19 / 13

  // The arguments are edges. The panel's right edge is 100 + 150 = 250, and 250 * 19 / 13 = 365.4
  // gives 365. The inner button is scaled in the panel's coordinates: its right edge 45 gives
  // 65.8, so 66.
  EXPECT_EQ(panel.BoundsRect(), ui::Rect(146, 73, 365, 219));
  EXPECT_EQ(inner.BoundsRect(), ui::Rect(7, 7, 66, 37));
  // The button's own font grows by the same ratio and does not take over the form's: 8 * 19 / 13 =
  // 11.7, which comes to 12 points, and the bold style stays.
  EXPECT_EQ(inner.Font().Size(), 12);
  EXPECT_TRUE(inner.Font().Style().Contains(ui::fsBold));
}

}  // namespace
