// The folder and drive pictures: their sizes, and the transparent colour
// giving way to the background they are shown on.
#include "controls/NewFolderControlsImages.h"

#include <gtest/gtest.h>

namespace controls {
namespace {

using namespace ui;

// Goes through each picture pixel by pixel: transparent ones must take the background, in the
// button colour for the normal version and the highlight colour for the selected one, and the
// others must stay as they were.
TEST(FolderControlsImages, SizesAndTransparency) {
  struct Case {
    TFolderControlImage Image;
    int Height;
  };
  const Case cases[] = {{fiClosedFolder, 14}, {fiOpenFolder, 14}, {fiCurrentFolder, 14}, {fiHardDrive, 14},
                        {fiFloppyDrive, 14},  {fiNetworkDrive, 15}, {fiCDROMDrive, 15}, {fiRAMDrive, 14}};
  for (const Case& c : cases) {
    std::unique_ptr<TBitmap> picture = FolderControlPicture(c.Image);
    EXPECT_EQ(picture->Width(), 16) << c.Image;
    EXPECT_EQ(picture->Height(), c.Height) << c.Image;
    // The transparent colour is asked of the picture itself, so no fixed colour is assumed here.
    TColor transparent = picture->TransparentColor();
    TPicturePair pair = MakePicturePair(c.Image, clBtnFace);
    int kept = 0;
    for (int y = 0; y < picture->Height(); ++y)
      for (int x = 0; x < picture->Width(); ++x) {
        bool background = picture->Pixel(x, y) == transparent;
        // The named colours are system colours and have to be resolved to RGB before they can
        // equal a pixel.
        EXPECT_EQ(pair.Normal->Pixel(x, y), background ? ColorToRGB(clBtnFace) : picture->Pixel(x, y));
        EXPECT_EQ(pair.Selected->Pixel(x, y), background ? ColorToRGB(clHighlight) : picture->Pixel(x, y));
        if (!background) ++kept;
      }
    // A picture made up of transparent pixels alone would pass the comparisons above, so more than
    // 20 of its 224 or 240 pixels must be drawn.
    EXPECT_GT(kept, 20) << "a picture, not a blank, for " << c.Image;
  }
}

}  // namespace
}  // namespace controls
