// The folder and drive pictures as character maps, one character per pixel.
#include "controls/NewFolderControlsImages.h"

#include <array>
#include <stdexcept>
#include <string_view>

namespace controls {

using namespace ui;

namespace {

// "." is the transparent colour (fuchsia, used by no picture itself).
TColor PaletteColor(char code) {
  switch (code) {
    // No other letter may be given this colour, because PictureOnColor replaces every pixel that
    // has it, wherever it is in the picture.
    case '.': return RGB(255, 0, 255);
    case 'k': return RGB(0, 0, 0);
    case 'w': return RGB(255, 255, 255);
    case 'g': return RGB(192, 192, 192);
    case 'd': return RGB(128, 128, 128);
    case 'y': return RGB(255, 255, 0);
    case 'o': return RGB(128, 128, 0);
    case 'n': return RGB(0, 0, 128);
    case 'b': return RGB(0, 0, 255);
    case 'c': return RGB(0, 255, 255);
    case 't': return RGB(0, 128, 128);
    case 'G': return RGB(0, 128, 0);
    case 'l': return RGB(0, 255, 0);
    // A mistyped character in a map ends the painting with its name in the message, instead of
    // giving a picture with a wrong pixel.
    default: throw std::logic_error(std::string("No palette colour for '") + code + "'");
  }
}

// closed folder: a subfolder of the current folder
constexpr std::array<std::string_view, 14> ClosedFolderPicture = {
    "................",
    "................",
    ".kkkkk..........",
    "kyyyyyk.........",
    "kwyyyyykkkkkkkk.",
    "kwyyyyyyyyyyyyok",
    "kwyyyyyyyyyyyyok",
    "kwyyyyyyyyyyyyok",
    "kwyyyyyyyyyyyyok",
    "kwyyyyyyyyyyyyok",
    "kwyyyyyyyyyyyyok",
    "kooooooooooooook",
    ".kkkkkkkkkkkkkk.",
    "................",
};
// open folder: the root or a folder on the way down
constexpr std::array<std::string_view, 14> OpenFolderPicture = {
    "................",
    ".kkkkk..........",
    "kyyyyyk.........",
    "kyyyyyykkkkkk...",
    "kyyyyyyyyyyyok..",
    "kyyykkkkkkkkkkkk",
    "kyykwyyyyyyyyyyk",
    "kykwyyyyyyyyyyk.",
    "kykyyyyyyyyyyyk.",
    "kkwyyyyyyyyyyk..",
    "kkyyyyyyyyyyyk..",
    "kwyyyyyyyyyyk...",
    "kkkkkkkkkkkkk...",
    "................",
};
// the current folder: open, a sheet of paper in it
constexpr std::array<std::string_view, 14> CurrentFolderPicture = {
    "................",
    ".kkkkk..kkkkk...",
    "kyyyyyk.kwwwwk..",
    "kyyyyyykkwkkwwk.",
    "kyyyyyyykwwwwwk.",
    "kyyykkkkkkkkkkkk",
    "kyykwyyyyyyyyyyk",
    "kykwyyyyyyyyyyk.",
    "kykyyyyyyyyyyyk.",
    "kkwyyyyyyyyyyk..",
    "kkyyyyyyyyyyyk..",
    "kwyyyyyyyyyyk...",
    "kkkkkkkkkkkkk...",
    "................",
};
// fixed, unknown or missing drive: a disk box with its lamp
constexpr std::array<std::string_view, 14> HardPicture = {
    "................",
    "................",
    "................",
    "................",
    ".kkkkkkkkkkkkkk.",
    "kwwwwwwwwwwwwwgk",
    "kwggggggggggggdk",
    "kwgggggggggllgdk",
    "kwggggggggggggdk",
    "kgddddddddddddkk",
    ".kkkkkkkkkkkkkk.",
    "................",
    "................",
    "................",
};
// removable drive: a diskette
constexpr std::array<std::string_view, 14> FloppyPicture = {
    "................",
    "..kkkkkkkkkkkk..",
    "..knngggggdnnk..",
    "..knnggggkdnnk..",
    "..knnggggkdnnk..",
    "..knngggggdnnk..",
    "..knnnnnnnnnnk..",
    "..knwwwwwwwwnk..",
    "..knwkkkkkkwnk..",
    "..knwwwwwwwwnk..",
    "..knwkkkkkkwnk..",
    "..knwwwwwwwwnk..",
    "..kkkkkkkkkkkk..",
    "................",
};
// remote drive: a disk box on a cable
constexpr std::array<std::string_view, 15> NetworkPicture = {
    "................",
    "................",
    ".kkkkkkkkkkkkkk.",
    "kwwwwwwwwwwwwwgk",
    "kwggggggggggggdk",
    "kwgggggggggllgdk",
    "kwggggggggggggdk",
    "kgddddddddddddkk",
    ".kkkkkkkkkkkkkk.",
    ".......kk.......",
    ".......kk.......",
    "kkkkkkkkkkkkkkkk",
    "kbbbbbbbbbbbbbbk",
    "kkkkkkkkkkkkkkkk",
    "................",
};
// CD-ROM drive: a disc over a drive
constexpr std::array<std::string_view, 15> CDROMPicture = {
    "....kkkkkk......",
    "..kkwwccttkk....",
    ".kwwwwccttttk...",
    ".kwwwwcktttdk...",
    "kwwwwck.ktttdk..",
    "kwwwwck.ktttdk..",
    ".kwwwwckdttdk...",
    ".kwwwwccttddk...",
    "..kkwwccddkk....",
    "kkkkkkkkkkkkkkkk",
    "kwwwwwwwwwwwwwgk",
    "kwgggggggggllgdk",
    "kgddddddddddddkk",
    ".kkkkkkkkkkkkkk.",
    "................",
};
// RAM disk: a memory module
constexpr std::array<std::string_view, 14> RAMPicture = {
    "................",
    "................",
    "................",
    "................",
    "kkkkkkkkkkkkkkkk",
    "kGGGGGGGGGGGGGGk",
    "kGkkkGkkkGkkkGGk",
    "kGkkkGkkkGkkkGGk",
    "kGGGGGGGGGGGGGGk",
    "kyGyGyGyGyGyGyGk",
    "kkkkkkkkkkkkkkkk",
    "................",
    "................",
    "................",
};

// Rows is deduced from the map, so the 14-row and 15-row pictures share this code. The width is
// that of the first row, and y counts from the top, so the last string of a map becomes the bottom
// row of the bitmap.
template <std::size_t Rows>
std::unique_ptr<TBitmap> Paint(const std::array<std::string_view, Rows>& rows) {
  auto bitmap = std::make_unique<TBitmap>(static_cast<int>(rows[0].size()), static_cast<int>(Rows));
  for (std::size_t y = 0; y < Rows; ++y) {
    // The bitmap is as wide as the first row: a shorter row would leave pixels unpainted, and a
    // longer one would write past the right edge.
    if (rows[y].size() != rows[0].size()) throw std::logic_error("A picture's rows differ in length");
    for (std::size_t x = 0; x < rows[y].size(); ++x)
      bitmap->SetPixel(static_cast<int>(x), static_cast<int>(y), PaletteColor(rows[y][x]));
  }
  return bitmap;
}

}  // namespace

// Each call paints a new bitmap that belongs to the caller; nothing is cached here. The maps all
// end in a row of dots, and a new one must at least begin its last row with a dot, or another
// colour would become the transparent one.
std::unique_ptr<TBitmap> FolderControlPicture(TFolderControlImage image) {
  switch (image) {
    case fiClosedFolder: return Paint(ClosedFolderPicture);
    case fiOpenFolder: return Paint(OpenFolderPicture);
    case fiCurrentFolder: return Paint(CurrentFolderPicture);
    case fiHardDrive: return Paint(HardPicture);
    case fiFloppyDrive: return Paint(FloppyPicture);
    case fiNetworkDrive: return Paint(NetworkPicture);
    case fiCDROMDrive: return Paint(CDROMPicture);
    case fiRAMDrive: return Paint(RAMPicture);
  }
  // Each listed value returns above, so this is reached only by a number cast to the enumeration
  // or by a new value that has no case yet.
  throw std::logic_error("Unknown picture");
}

// The source stays as it is, so one picture can serve for several backgrounds. The result has no
// transparent parts left and can be drawn as a plain rectangle.
std::unique_ptr<TBitmap> PictureOnColor(const TBitmap& picture, TColor background) {
  auto bitmap = std::make_unique<TBitmap>(picture.Width(), picture.Height());
  TColor transparent = picture.TransparentColor();
  // A background such as clHighlight names a system colour and is not a pixel value, so it is
  // turned into its RGB value once, before the loop.
  TColor fill = ColorToRGB(background);
  for (int y = 0; y < picture.Height(); ++y)
    for (int x = 0; x < picture.Width(); ++x) {
      TColor pixel = picture.Pixel(x, y);
      // On a white background the corner pixel of the closed folder, fuchsia in the map, becomes
      // white, while its black outline and yellow face are copied unchanged.
      bitmap->SetPixel(x, y, pixel == transparent ? fill : pixel);
    }
  return bitmap;
}

TPicturePair MakePicturePair(TFolderControlImage image, TColor controlColor) {
  std::unique_ptr<TBitmap> picture = FolderControlPicture(image);
  // The map is painted once and copied twice, and the painted original is freed on return. The
  // system's highlight colour is fixed in the second copy at this moment, so whoever keeps a pair
  // must make it anew when the colours change, as the drive box does after CM_SYSCOLORCHANGE. The
  // order of the two values is that of the fields, Normal and then Selected.
  return {PictureOnColor(*picture, controlColor), PictureOnColor(*picture, clHighlight)};
}

}  // namespace controls
