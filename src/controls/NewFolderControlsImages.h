// The pictures of the folder list and the drive box: our own 16 x 14 (and
// 16 x 15) images in the 16 colours of the classic palette, drawn in code
// from character maps. The bottom-left pixel is the transparent colour; each
// picture is shown on the control's colour and on the highlight colour.
#pragma once

#include <memory>

#include "ui/graphics/Bitmap.h"
#include "ui/graphics/Color.h"

namespace controls {

enum TFolderControlImage {
  fiClosedFolder,   // a subfolder of the current folder
  fiOpenFolder,     // the root or a folder on the way down to the current one
  fiCurrentFolder,  // the current folder
  fiHardDrive,      // fixed, unknown or missing drives
  fiFloppyDrive,    // removable drives
  fiNetworkDrive,   // remote drives
  fiCDROMDrive,
  fiRAMDrive,
};

// The picture, its transparent colour in the bottom-left pixel.
std::unique_ptr<ui::TBitmap> FolderControlPicture(TFolderControlImage image);
// A copy of picture with its transparent colour replaced by background.
std::unique_ptr<ui::TBitmap> PictureOnColor(const ui::TBitmap& picture, ui::TColor background);

// The two variants a list draws: [0] on the control's colour, [1] on the
// highlight colour (for selected items).
struct TPicturePair {
  std::unique_ptr<ui::TBitmap> Normal;
  std::unique_ptr<ui::TBitmap> Selected;
};
TPicturePair MakePicturePair(TFolderControlImage image, ui::TColor controlColor);

}  // namespace controls
