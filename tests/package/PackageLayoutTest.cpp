// Slice names and the offset table: the names the engine looks for, and a
// table that is trusted only when all of it is sound.
#include "package/PackageLayout.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace package {
namespace {

TEST(PackageLayoutTest, NamesSlicesByDiskAndLetter) {
  struct Case {
    std::int32_t Slice;
    std::int32_t PerDisk;
    const char* Name;
  };
  // The disk number is the slice divided by the slices per disk, plus 1, and the letter counts the
  // remainder from a. Slice 10 at two per disk gives disk 6, letter a. With one slice per disk the
  // letter is left out.
  const Case cases[] = {
      {0, 1, "app-1.bin"},  {1, 1, "app-2.bin"},  {0, 3, "app-1a.bin"}, {2, 3, "app-1c.bin"},
      {3, 3, "app-2a.bin"}, {26, 26, "app-2a.bin"}, {25, 26, "app-1z.bin"}, {10, 2, "app-6a.bin"},
  };
  for (const Case& c : cases) EXPECT_EQ(SliceFileName("app", c.Slice, c.PerDisk), c.Name);
  EXPECT_THROW(SliceFileName("app", -1, 1), std::invalid_argument);
  EXPECT_THROW(SliceFileName("app", 0, 0), std::invalid_argument);
}

TEST(PackageLayoutTest, TheSetupDataIDIsItsTextPaddedWithZeros) {
  const std::array<char, SetupDataIDSize> id = SetupDataID();
  // Reading the array as a C string needs at least one padding zero after the text.
  EXPECT_EQ(std::string(id.data()), SetupDataIDText);
  EXPECT_EQ(std::count(id.begin(), id.end(), '\0'), static_cast<long>(SetupDataIDSize - SetupDataIDText.size()));
}

TEST(PackageLayoutTest, DecodesOnlyASoundOffsetTable) {
  const std::string table = MakeOffsetTable({100, 5000});
  ASSERT_EQ(table.size(), OffsetTableSize);
  EXPECT_EQ(DecodeOffsetTable(table, 6000), (TPackageOffsets{100, 5000}));
  // The smallest file that passes: 64 bytes of identification directly followed by the table.
  EXPECT_EQ(DecodeOffsetTable(MakeOffsetTable({0, 0}), 64 + OffsetTableSize), (TPackageOffsets{0, 0}));

  std::string otherID = table;
  otherID[0] ^= 1;
  std::string otherOffset = table;
  // The checksum is not computed again, so this byte alone makes the table unusable.
  otherOffset[16] ^= 1;  // the CRC no longer matches
  struct Case {
    std::string Trailer;
    std::uint64_t FileSize;
    const char* What;
  };
  // The table is the last part of the file, so it starts at the file size less its own length. The
  // second offset may not lie beyond that start, and the first must leave 64 bytes before it; two
  // cases miss these limits by a single byte. A file shorter than the table must be caught before
  // that subtraction, which would wrap round.
  const Case cases[] = {
      {otherID, 6000, "ID"},
      {otherOffset, 6000, "CRC"},
      {table.substr(1), 6000, "short"},
      {table, 5000 + OffsetTableSize - 1, "file data past the table"},
      {MakeOffsetTable({6000 - OffsetTableSize - 63, 0}), 6000, "identification past the table"},
      {table, 20, "file shorter than the table"},
  };
  for (const Case& c : cases) EXPECT_FALSE(DecodeOffsetTable(c.Trailer, c.FileSize)) << c.What;
}

}  // namespace
}  // namespace package
