// The wizard images: each box filled with its colour and the image centred
// in it, never moved out past the box's top-left corner; a damaged image
// leaves just the colour.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "WizardTestSupport.h"
#include "ui/graphics/Bitmap.h"
#include "ui/graphics/Color.h"
#include "ui/headless/HeadlessRender.h"

namespace {

using namespace wizard;
using wizardtest::WizardTest;

// A BMP file of a width x height image in color, its top-left pixel in corner.
std::string BitmapFile(int width, int height, ui::TColor color, ui::TColor corner) {
  ui::TBitmap bitmap(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) bitmap.SetPixel(x, y, color);
  bitmap.SetPixel(0, 0, corner);
  std::vector<std::uint8_t> bytes = bitmap.SaveToBytes();
  return std::string(bytes.begin(), bytes.end());
}

// What the box shows, at a point of the box.
ui::TColor PixelOf(ui::TPaintBox& box, int x, int y) {
  ui::TBitmap picture;
  ui::RenderWindow(*box.Parent(), picture);
  return picture.Pixel(box.Left() + x, box.Top() + y);
}

class WizardImagesTest : public WizardTest {
 protected:
  WizardImagesTest() {
    package::SetupHeader.WizardImageColor = ui::clRed;
    package::SetupHeader.SmallImageColor = ui::clYellow;
  }
};

TEST_F(WizardImagesTest, TheLargeImageIsCentredOnItsColour) {
  package::WizardImage = BitmapFile(20, 10, ui::clBlue, ui::clLime);
  CreateWizard();
  ui::TPaintBox& box = Wizard->PicturePaintBox;
  const int left = (box.Width() - 20) / 2;
  const int top = (box.Height() - 10) / 2;
  EXPECT_EQ(PixelOf(box, 1, 1), ui::clRed);
  EXPECT_EQ(PixelOf(box, left, top), ui::clLime);
  EXPECT_EQ(PixelOf(box, left + 10, top + 5), ui::clBlue);
  EXPECT_EQ(PixelOf(box, left - 1, top), ui::clRed);
}

TEST_F(WizardImagesTest, AnImageLargerThanItsBoxStartsAtTheCorner) {
  package::WizardSmallImage = BitmapFile(90, 90, ui::clBlue, ui::clLime);
  CreateWizard();
  Driver().Click(Wizard->NextButton);
  ASSERT_EQ(Wizard->CurPage, wpReady);
  EXPECT_EQ(PixelOf(Wizard->SmallPicturePaintBox, 0, 0), ui::clLime);
  EXPECT_EQ(PixelOf(Wizard->SmallPicturePaintBox, 30, 30), ui::clBlue);
}

TEST_F(WizardImagesTest, ADamagedImageLeavesTheColour) {
  package::WizardImage = "BM";
  CreateWizard();
  EXPECT_EQ(PixelOf(Wizard->PicturePaintBox, 80, 150), ui::clRed);
}

}  // namespace
