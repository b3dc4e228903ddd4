// Version resources: found in PE32 and PE32+ images built here byte by
// byte; images without one, damaged ones and cut-off ones give no version,
// never a wrong one.
#include "win/VersionResource.h"

#include <gtest/gtest.h>

#include "support/PeImageBuilder.h"

namespace win {
namespace {

using cvtest::MakePeImage;
using cvtest::MakeVersionInfoBlock;
using cvtest::PeImageSpec;
using cvtest::PutLittleEndian;

// Goes the whole way from image bytes to the fixed file info. An empty optional means that no
// version was found.
std::optional<VS_FIXEDFILEINFO> VersionOf(std::string_view image) {
  return ReadFixedFileInfo(MemoryVersionImageSource(image));
}

// The parameter becomes the first field of PeImageSpec and selects between the two image formats.
class VersionResourceTest : public ::testing::TestWithParam<bool> {};

TEST_P(VersionResourceTest, ReadsTheFileVersion) {
  // Each 32-bit half holds two 16-bit numbers, so these two values mean version 2.5.7.11.
  std::string block = MakeVersionInfoBlock(0x00020005, 0x0007000B);
  std::string image = MakePeImage({GetParam(), 16, block});
  EXPECT_EQ(FindVersionResource(MemoryVersionImageSource(image)), block);
  std::optional<VS_FIXEDFILEINFO> info = VersionOf(image);
  ASSERT_TRUE(info);
  EXPECT_EQ(info->dwSignature, VS_FFI_SIGNATURE);
  EXPECT_EQ(info->dwFileVersionMS, 0x00020005u);
  EXPECT_EQ(info->dwFileVersionLS, 0x0007000Bu);
  EXPECT_EQ(info->dwFileOS, 0x40004u);
}

// Tries every length from 0 up to one byte short of the image. A cut behind the version data may
// still give a version, so none is demanded, but one that is given must be right.
TEST_P(VersionResourceTest, ACutOffImageGivesNoVersionOrTheRightOne) {
  std::string image = MakePeImage({GetParam(), 16, MakeVersionInfoBlock(0x00030001, 0x00000002)});
  for (std::size_t size = 0; size < image.size(); ++size) {
    std::optional<VS_FIXEDFILEINFO> info = VersionOf(std::string_view(image).substr(0, size));
    if (info) {
      EXPECT_EQ(info->dwFileVersionMS, 0x00030001u) << "cut at " << size;
    }
  }
}

// Bool() yields false and true, so each TEST_P above runs once for each image format.
INSTANTIATE_TEST_SUITE_P(Pe32AndPe32Plus, VersionResourceTest, ::testing::Bool());

TEST(VersionResourceTest, ImagesWithoutAVersionResourceGiveNone) {
  const std::string icon = MakePeImage({false, 3, std::string(64, 'i')});
  const std::string noResources = MakePeImage({false, 16, ""});
  // The literal is split because E is a hex digit: written as one, "\x7FE" would be read as a
  // single escape.
  const std::string elf = "\x7F" "ELF" + std::string(200, '\0');
  for (const std::string& image : {icon, noResources, elf, std::string("MZ"), std::string()}) {
    EXPECT_FALSE(FindVersionResource(MemoryVersionImageSource(image)));
  }
}

TEST(VersionResourceTest, OffsetsThatLeaveTheImageGiveNone) {
  const std::string good = MakePeImage({false, 16, MakeVersionInfoBlock(1, 2)});
  // Proves that the undamaged image works, so that each failure below comes from its one changed
  // field.
  ASSERT_TRUE(VersionOf(good));
  // The resource tree starts at this file offset. Each of its three directories is a 16-byte
  // header and one 8-byte entry, so they lie at 0, 24 and 48, and the data entry at 72. The offset
  // field of an entry is at +20, and its high bit marks a subdirectory.
  const std::size_t tree = 0x200;
  struct Damage {
    const char* What;
    std::size_t Offset;
    std::uint32_t Value;
  };
  const Damage damages[] = {
      {"PE header beyond the file", 0x3C, 0x7FFFFFF0u},
      {"name directory beyond the section", tree + 20, 0x80000000u | 0x7FFF0000u},
      {"language entry is a directory", tree + 48 + 20, 0x80000000u | 72},
      {"data entry is not one", tree + 24 + 20, 72},
      {"data outside every section", tree + 72, 0x9000},
      {"data larger than its section", tree + 76, 0x10000},
  };
  for (const Damage& damage : damages) {
    // A fresh copy for each case keeps the damages from adding up.
    std::string image = good;
    PutLittleEndian(image, damage.Offset, damage.Value, 4);
    EXPECT_FALSE(VersionOf(image)) << damage.What;
  }
}

// The 16-bit form has no type word and a single-byte key: two 16-bit lengths, then 16 key bytes
// with the terminator, so the value starts at 20. The version halves are 8 and 12 bytes into it,
// at 28 and 32.
TEST(VersionResourceTest, QueriesTheSixteenBitForm) {
  std::string block;
  std::string key("VS_VERSION_INFO\0", 16);
  block.replace(0, 0, std::string(4, '\0') + key);
  PutLittleEndian(block, 20, VS_FFI_SIGNATURE, 4);
  PutLittleEndian(block, 28, 0x00040000u, 4);
  PutLittleEndian(block, 32, 0x00000950u, 4);
  PutLittleEndian(block, 20 + 48, 0, 4);
  // The total length is stored only after the last field of the value has been written, so that
  // block.size() covers all 52 value bytes.
  PutLittleEndian(block, 0, block.size(), 2);
  PutLittleEndian(block, 2, 52, 2);
  std::optional<VS_FIXEDFILEINFO> info = QueryFixedFileInfo(block);
  ASSERT_TRUE(info);
  EXPECT_EQ(info->dwFileVersionMS, 0x00040000u);
  EXPECT_EQ(info->dwFileVersionLS, 0x00000950u);
}

TEST(VersionResourceTest, RejectsDamagedBlocks) {
  const std::string good = MakeVersionInfoBlock(7, 8);
  ASSERT_TRUE(QueryFixedFileInfo(good));
  std::string noValue = good;
  PutLittleEndian(noValue, 2, 0, 2);
  std::string tooLong = good;
  PutLittleEndian(tooLong, 0, good.size() + 1, 2);
  // The key of the 32-bit form follows three 16-bit words, so index 6 is its first letter.
  std::string otherKey = good;
  otherKey[6] = 'X';
  // The cases are a wrong signature, a value length of zero, a total length one byte too large, a
  // changed key, a cut inside the value and an empty block.
  for (const std::string& block :
       {MakeVersionInfoBlock(7, 8, 0x12345678u), noValue, tooLong, otherKey, good.substr(0, 60), std::string()}) {
    EXPECT_FALSE(QueryFixedFileInfo(block));
  }
}

}  // namespace
}  // namespace win
