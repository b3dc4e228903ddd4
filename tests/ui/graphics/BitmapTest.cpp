/*
 * Checks how TBitmap reads and writes BMP data, and how it handles resizing and its transparent
 * colour. Test files are assembled in memory from a spec, loaded, and compared as rows of RGB
 * values. The damaged files all start from one sound file that a small function then alters;
 * loading must fail with a fitting message and leave the bitmap as it was. The other tests save
 * and reload a bitmap, load one through a Windows path, or work on pixels directly.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "support/TempPrefix.h"
#include "ui/graphics/Bitmap.h"
#include "ui/graphics/GraphicsError.h"
#include "ui/graphics/BitmapFileBuilder.h"
#include "win/ErrorCodes.h"

namespace {

using cvtest::BitmapFileSpec;
using cvtest::MakeBitmapFile;
using ui::TBitmap;

// Pixels as 0xRRGGBB, top row first: easier to read than TColor's BGR.
std::vector<std::vector<std::uint32_t>> PixelsOf(const TBitmap& bitmap) {
  std::vector<std::vector<std::uint32_t>> rows;
  for (int y = 0; y < bitmap.Height(); ++y) {
    std::vector<std::uint32_t> row;
    for (int x = 0; x < bitmap.Width(); ++x) {
      ui::TColor c = bitmap.Pixel(x, y);
      // Red moves to the top byte and blue to the lowest, so RGB(1, 2, 3) becomes 0x010203.
      row.push_back(static_cast<std::uint32_t>(ui::GetRValue(c) << 16 | ui::GetGValue(c) << 8 | ui::GetBValue(c)));
    }
    rows.push_back(row);
  }
  return rows;
}

// Spec.Rows is in file order but Expected has the top row first, so for a bottom-up file the two
// lists run in opposite directions.
struct ReadCase {
  const char* Name;
  BitmapFileSpec Spec;
  std::vector<std::vector<std::uint32_t>> Expected;
};

const std::vector<ReadCase>& ReadCases() {
  // Stored rows are padded to a multiple of 4 bytes: three 24-bit pixels take 9 bytes and are
  // stored as 12. In the 4-bit case the bytes 0x9C 0xF0 give the indexes 9, 12 and 15, which are
  // red, blue and white in that palette. In the 1-bit case pixels 0 and 2 come from the first byte
  // and pixel 9 from the second. The fourth byte of a 32-bit pixel does not affect the colour, and
  // the last row may lack its padding.
  static const std::vector<ReadCase> cases = {
      {"Bottom-up 24 bits with row padding",
       {3, 2, 24, false, {}, 0,
        {{0x00, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0x00, 0, 0, 0},     // bottom: red, green, blue
         {0x10, 0x20, 0x30, 0x40, 0x50, 0x60, 0x70, 0x80, 0x90, 0, 0, 0}}},
       {{0x302010, 0x605040, 0x908070}, {0xFF0000, 0x00FF00, 0x0000FF}}},
      {"Top-down 24 bits",
       {1, -2, 24, false, {}, 0, {{0x00, 0x00, 0xFF, 0}, {0xFF, 0x00, 0x00, 0}}},
       {{0xFF0000}, {0x0000FF}}},
      {"32 bits",
       {2, 1, 32, false, {}, 0, {{0x01, 0x02, 0x03, 0xAA, 0x04, 0x05, 0x06, 0xBB}}},
       {{0x030201, 0x060504}}},
      {"8 bits with a short palette",
       {2, 2, 8, false, {0x000000, 0xFFFFFF, 0x123456}, 3, {{2, 1, 0, 0}, {0, 2, 0, 0}}},
       {{0x000000, 0x123456}, {0x123456, 0xFFFFFF}}},
      {"4 bits, high nibble first",
       {3, 1, 4, false,
        {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
         0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF},
        0, {{0x9C, 0xF0, 0, 0}}},
       {{0xFF0000, 0x0000FF, 0xFFFFFF}}},
      {"1 bit, most significant bit first, across bytes",
       {10, 1, 1, false, {0x000000, 0xFFFFFF}, 0, {{0b10100000, 0b01000000, 0, 0}}},
       {{0xFFFFFF, 0, 0xFFFFFF, 0, 0, 0, 0, 0, 0, 0xFFFFFF}}},
      {"Core header with a palette of triples",
       {2, 2, 1, true, {0x0000FF, 0xFF8000}, 0, {{0b01000000, 0, 0, 0}, {0b10000000, 0, 0, 0}}},
       {{0xFF8000, 0x0000FF}, {0x0000FF, 0xFF8000}}},
      {"Last row without its padding",
       {1, 2, 24, false, {}, 0, {{1, 2, 3, 0}, {4, 5, 6}}},
       {{0x060504}, {0x030201}}},
  };
  return cases;
}

TEST(BitmapFile, ReadsEveryKind) {
  for (const ReadCase& c : ReadCases()) {
    SCOPED_TRACE(c.Name);
    TBitmap bitmap;
    bitmap.LoadFromBytes(MakeBitmapFile(c.Spec));
    EXPECT_EQ(PixelsOf(bitmap), c.Expected);
  }
}

// Damage alters the bytes in place; Message is a fragment that the resulting error text must
// contain.
struct DamageCase {
  const char* Name;
  std::function<void(std::vector<std::uint8_t>&)> Damage;
  const char* Message;
};

// An 8-bit 2 x 2 file with a four-colour palette: 14 + 40 + 16 header bytes, 8 pixel bytes.
std::vector<std::uint8_t> SoundFile() {
  // The pixels start at offset 70 and the file is 78 bytes long. Indexes 0 and 1 form the bottom
  // row, 2 and 3 the top row.
  return MakeBitmapFile({2, 2, 8, false, {0x000000, 0x0000FF, 0x00FF00, 0xFF0000}, 4, {{0, 1, 0, 0}, {2, 3, 0, 0}}});
}

TEST(BitmapFile, RefusesDamagedFiles) {
  using cvtest::Poke;
  // The cuts follow that layout: 9 lies in the 14-byte file header, 30 in the info header that
  // ends at 54, and 60 in the palette that ends at 70. Cutting 3 bytes off the end takes the last
  // row's padding and one real pixel; cutting 2 would take only padding, which the reader accepts.
  // A pixel offset of 54 points at the palette, and 0xFFFFFFFE is a width of -2.
  const std::vector<DamageCase> cases = {
      {"no signature", [](auto& b) { b[0] = 'X'; }, "does not start with BM"},
      {"cut in the file header", [](auto& b) { b.resize(9); }, "ends inside the file header"},
      {"cut in the info header", [](auto& b) { b.resize(30); }, "ends inside the bitmap header"},
      {"unknown header size", [](auto& b) { Poke(b, cvtest::HeaderSizeField, 20, 4); }, "unknown bitmap header size 20"},
      {"two planes", [](auto& b) { Poke(b, cvtest::PlanesField, 2, 2); }, "plane count"},
      {"16 bits per pixel", [](auto& b) { Poke(b, cvtest::BitCountField, 16, 2); }, "16 bits per pixel"},
      {"compressed", [](auto& b) { Poke(b, cvtest::CompressionField, 1, 4); }, "compression 1"},
      {"width 0", [](auto& b) { Poke(b, cvtest::WidthField, 0, 4); }, "width is not positive"},
      {"negative width", [](auto& b) { Poke(b, cvtest::WidthField, 0xFFFFFFFE, 4); }, "width is not positive"},
      {"height 0", [](auto& b) { Poke(b, cvtest::HeightField, 0, 4); }, "height is 0"},
      {"huge", [](auto& b) {
         // 0x10000 times 0x10000 is 2^32 pixels, a count that no longer fits in 32 bits.
         Poke(b, cvtest::WidthField, 0x10000, 4);
         Poke(b, cvtest::HeightField, 0x10000, 4);
       }, "too large"},
      {"more colours than the bits allow", [](auto& b) { Poke(b, cvtest::ColorsUsedField, 257, 4); }, "257 palette colours"},
      {"cut in the palette", [](auto& b) { b.resize(60); }, "ends inside the palette"},
      {"pixels inside the headers", [](auto& b) { Poke(b, cvtest::BitsOffsetField, 54, 4); }, "starts inside the headers"},
      {"pixels beyond the end", [](auto& b) { Poke(b, cvtest::BitsOffsetField, 1000, 4); }, "beyond the end"},
      {"cut in the pixels", [](auto& b) { b.resize(b.size() - 3); }, "ends inside the pixel data"},
      {"index beyond the palette", [](auto& b) {
         // With only two colours declared, the indexes 2 and 3 in the top row have no palette
         // entry. The pixel offset is still 70, so the headers alone give no reason to refuse the
         // file.
         Poke(b, cvtest::ColorsUsedField, 2, 4);
       }, "colour index 2 lies beyond the palette"},
  };
  for (const DamageCase& c : cases) {
    SCOPED_TRACE(c.Name);
    std::vector<std::uint8_t> bytes = SoundFile();
    c.Damage(bytes);
    // A known red pixel makes it visible if a failed load changes the bitmap.
    TBitmap bitmap(1, 1);
    bitmap.SetPixel(0, 0, ui::clRed);
    try {
      bitmap.LoadFromBytes(bytes);
      // Reached only when the load returns normally. An exception of another type is not caught
      // below and fails the test as well.
      ADD_FAILURE() << "loaded a damaged file";
    } catch (const ui::EInvalidGraphic& error) {
      EXPECT_NE(std::string(error.what()).find(c.Message), std::string::npos) << error.what();
    }
    EXPECT_EQ(bitmap.Width(), 1);
    EXPECT_EQ(bitmap.Pixel(0, 0), ui::clRed);
  }
}

TEST(BitmapFile, SavesWhatItReadsBack) {
  TBitmap bitmap(3, 2);
  bitmap.SetPixel(0, 0, ui::RGB(1, 2, 3));
  bitmap.SetPixel(2, 1, ui::RGB(250, 128, 7));
  std::vector<std::uint8_t> file = bitmap.SaveToBytes();
  ASSERT_EQ(file.size(), 14u + 40u + 2u * 12u);  // rows of 9 bytes padded to 12
  // Looks at the low byte of the two-byte field, which is enough for 24.
  EXPECT_EQ(file[cvtest::BitCountField], 24);
  TBitmap copy;
  copy.LoadFromBytes(file);
  EXPECT_EQ(PixelsOf(copy), PixelsOf(bitmap));
}

TEST(BitmapFile, LoadsFromAWindowsPath) {
  cvtest::TempPrefix prefix;
  std::vector<std::uint8_t> bytes = SoundFile();
  // The temporary stream is closed at the end of the statement, so the data is on disk before the
  // load. Binary mode keeps the bytes from being translated.
  std::ofstream(prefix.HostPath("drive_c/image.bmp"), std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  TBitmap bitmap;
  // The path resolves to drive_c/image.bmp even though its case differs.
  bitmap.LoadFromFile("C:\\IMAGE.BMP");
  EXPECT_EQ(PixelsOf(bitmap), (std::vector<std::vector<std::uint32_t>>{{0x00FF00, 0xFF0000}, {0x000000, 0x0000FF}}));

  try {
    bitmap.LoadFromFile("C:\\missing.bmp");
    ADD_FAILURE() << "loaded a missing file";
  } catch (const ui::EFOpenError& error) {
    EXPECT_EQ(error.ErrorCode, win::ERROR_FILE_NOT_FOUND);
  }
}

TEST(Bitmap, ResizingKeepsPixelsAndAddsWhite) {
  TBitmap bitmap(2, 2);
  bitmap.SetPixel(1, 1, ui::clNavy);
  bitmap.SetSize(3, 3);
  EXPECT_EQ(bitmap.Pixel(1, 1), ui::clNavy);
  // Growing fills the new area with white; after shrinking, a position outside the bitmap reads as
  // clNone.
  EXPECT_EQ(bitmap.Pixel(2, 2), ui::clWhite);
  bitmap.SetSize(1, 1);
  EXPECT_EQ(bitmap.Pixel(1, 1), ui::clNone);
}

TEST(Bitmap, TransparentColourIsTheBottomLeftPixelUntilSet) {
  TBitmap bitmap(2, 2);
  // In a bitmap of height 2 the bottom left pixel is (0, 1).
  bitmap.SetPixel(0, 1, ui::clFuchsia);
  EXPECT_EQ(bitmap.TransparentColor(), ui::clFuchsia);
  // Setting a colour also switches the mode to tmFixed, so the corner pixel no longer decides.
  bitmap.SetTransparentColor(ui::clSilver);
  EXPECT_EQ(bitmap.TransparentMode(), ui::tmFixed);
  EXPECT_EQ(bitmap.TransparentColor(), ui::clSilver);
}

}  // namespace
