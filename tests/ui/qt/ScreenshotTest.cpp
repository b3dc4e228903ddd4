// Screenshots of forms: a PNG file that Qt reads back at the form's client
// size, with what the model painted (panels, paint boxes, labels) where it
// lies; nothing is written for a control without a window.
#include "ui/qt/Screenshot.h"

#include <QFile>
#include <QImage>
#include <gtest/gtest.h>

#include "support/TempDirectory.h"
#include "ui/Application.h"
#include "ui/ExtCtrls.h"
#include "ui/StdCtrls.h"
#include "ui/qt/QtSession.h"

namespace ui {
namespace {

// Builds a small form through the model, takes its picture and compares single pixels with the
// colours that were set. The fixture starts the Qt session before it creates the form, then gives
// every control fixed bounds, so that the tests can name the pixel where each must appear. Showing
// the form is left to the tests, because one of them needs it without a window. SameColor turns
// system colours into RGB before it compares the channels, and leaves alpha out.
bool SameColor(QRgb pixel, TColor color) {
  TColor rgb = ColorToRGB(color);
  return qRed(pixel) == GetRValue(rgb) && qGreen(pixel) == GetGValue(rgb) && qBlue(pixel) == GetBValue(rgb);
}

class ScreenshotTest : public ::testing::Test {
 protected:
  ScreenshotTest()
      : Form(Application().CreateForm<TForm>()),
        Panel(TComponent::Create<TPanel>(Form)),
        Box(TComponent::Create<TPaintBox>(Form)),
        Label(TComponent::Create<TLabel>(Form)),
        Button(TComponent::Create<TButton>(Form)) {
    Form.SetClientWidth(240);
    Form.SetClientHeight(140);
    Panel.SetParent(&Form);
    Panel.SetBounds(10, 10, 80, 50);
    Panel.SetBevelOuter(bvNone);
    Panel.SetColor(clRed);
    Box.SetParent(&Form);
    Box.SetBounds(100, 10, 40, 40);
    Box.OnPaint = [this](TObject*) {
      Box.Canvas().Brush().SetColor(clBlue);
      Box.Canvas().FillRect({0, 0, 40, 40});
    };
    Label.SetParent(&Form);
    Label.SetBounds(10, 70, 100, 20);
    Label.Font().SetHeight(-16);
    Label.SetCaption("Welcome");
    Button.SetParent(&Form);
    Button.SetBounds(150, 100, 75, 25);
    Button.SetCaption("Next");
  }

  // Must stay the first member: its constructor resets the application object, and Form is created
  // from that object right after.
  cvtest::QtSession Session;
  TForm& Form;
  TPanel& Panel;
  TPaintBox& Box;
  TLabel& Label;
  TButton& Button;
};

TEST_F(ScreenshotTest, APngOfTheFormShowsWhatTheModelPainted) {
  Form.Show();
  cvtest::TempDirectory temp;
  std::string file = temp / "form.png";
  ASSERT_TRUE(SaveScreenshot(Form, file));

  QImage image;
  ASSERT_TRUE(image.load(QString::fromStdString(file), "PNG"));
  ASSERT_EQ(image.size(), QSize(240, 140));
  // The samples are the middle of the panel, the middle of the paint box and a spot of bare form.
  EXPECT_TRUE(SameColor(image.pixel(50, 35), clRed));
  EXPECT_TRUE(SameColor(image.pixel(120, 30), clBlue));
  EXPECT_TRUE(SameColor(image.pixel(200, 50), clBtnFace));
  // The exact glyph pixels depend on the font and its smoothing, so dark pixels are counted over
  // the label's 100 by 20 area instead.
  int labelInk = 0;
  for (int y = 70; y < 90; ++y)
    for (int x = 10; x < 110; ++x)
      if (qGray(image.pixel(x, y)) < 100) ++labelInk;
  EXPECT_GT(labelInk, 20);
  // The button is Qt's own widget, in the picture all the same.
  bool buttonDrawn = false;
  // Row 112 runs through the middle of the button, which spans 100 to 125. The first pixel that
  // differs from the form's colour ends the search.
  for (int x = 150; x < 225 && !buttonDrawn; ++x) buttonDrawn = !SameColor(image.pixel(x, 112), clBtnFace);
  EXPECT_TRUE(buttonDrawn);
}

TEST_F(ScreenshotTest, ModelChangesShowInTheNextScreenshot) {
  Form.Show();
  Panel.SetColor(clLime);
  Panel.SetLeft(150);
  QImage image = GrabControl(Form);
  // The panel moved from 10 to 150, so its middle went from x = 50 to x = 190 and the old spot
  // must show the form again.
  EXPECT_TRUE(SameColor(image.pixel(190, 35), clLime));
  EXPECT_TRUE(SameColor(image.pixel(50, 35), clBtnFace));
}

TEST_F(ScreenshotTest, AControlWithoutAWindowGivesNoScreenshot) {
  cvtest::TempDirectory temp;
  std::string file = temp / "none.png";
  EXPECT_TRUE(GrabControl(Form).isNull());
  EXPECT_FALSE(SaveScreenshot(Form, file));
  EXPECT_FALSE(QFile::exists(QString::fromStdString(file)));
}

}  // namespace
}  // namespace ui
