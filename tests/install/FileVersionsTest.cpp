// Version numbers of files: PE version resources, and 32-bit drivers in the
// linear-executable form, whose every offset is checked before it is used.
#include <gtest/gtest.h>

#include <string>

#include "InstallTestSupport.h"
#include "install/FileVersions.h"
#include "support/PeImageBuilder.h"
#include "sysops/PrefixFiles.h"

namespace install {
namespace {

using cvtest::PutLittleEndian;

// The 16-bit form of a version resource: lengths, the ANSI key, the fixed
// file information at 20.
std::string VersionInfo16(std::uint32_t ms, std::uint32_t ls) {
  std::string block = cvtest::MakeVersionInfoBlock(ms, ls);
  std::string info;
  // The total length is 20 bytes of header plus 52 of fixed information, 72 in all; the next field
  // holds the 52.
  PutLittleEndian(info, 0, 72, 2);
  PutLittleEndian(info, 2, 52, 2);
  info.replace(4, 16, std::string("VS_VERSION_INFO\0", 16));
  // Up to here info is 4 + 16 = 20 bytes long, so the fixed information lands at 20. It is cut
  // from offset 40 of the 32-bit block.
  return info + block.substr(40, 52);
}

// The defaults describe a valid driver, and each damaged case changes only what it needs. The
// block starts at 0x200 (512) and takes 12 + 72 = 84 bytes, so it ends exactly at the file size of
// 596.
struct TLinearExecutable {
  std::uint32_t HeaderOffset = 0x80;
  std::string Signature = std::string("LE\0\0", 4);
  std::uint32_t BlockOffset = 0x200;
  std::uint32_t BlockLength = 12 + 72;
  std::uint32_t DataLength = 72;
  std::size_t FileSize = 0x200 + 12 + 72;
};

std::string LinearExecutableBytes(const TLinearExecutable& spec) {
  std::string file(spec.FileSize, '\0');
  file[0] = 'M';
  file[1] = 'Z';
  PutLittleEndian(file, 60, spec.HeaderOffset, 4);
  // The header fields are written only if they fit. With the header at 0x1F0 (496) they would need
  // 496 + 196 = 692 bytes of 596, so just the offset pointing there is stored.
  if (spec.HeaderOffset + 196 <= file.size()) {
    file.replace(spec.HeaderOffset, 4, spec.Signature);
    PutLittleEndian(file, spec.HeaderOffset + 184, spec.BlockOffset, 4);
    PutLittleEndian(file, spec.HeaderOffset + 188, spec.BlockLength, 4);
  }
  if (spec.BlockOffset + 12 + 72 <= file.size()) {
    PutLittleEndian(file, spec.BlockOffset + 8, spec.DataLength, 4);
    file.replace(spec.BlockOffset + 12, 72, VersionInfo16(0x00040003, 0x00020001));
  }
  // Writing the header offset at 60 can lengthen a short file: one of 63 bytes grows to 64.
  // Cutting it back restores the size the case asked for.
  return file.substr(0, spec.FileSize);
}

class FileVersionsTest : public installtest::TInstallTest {
 protected:
  // The version of a file with these bytes, or nothing.
  std::optional<std::pair<win::DWORD, win::DWORD>> VersionOf(const std::string& bytes) {
    // Each call overwrites the same file, so one test can try many images in turn.
    installtest::WriteHostFile(HostPath("C:\\Files\\file.bin"), bytes);
    win::DWORD ms = 0, ls = 0;
    if (!GetVersionNumbers("C:\\Files\\file.bin", ms, ls)) return std::nullopt;
    return std::pair{ms, ls};
  }
};

TEST_F(FileVersionsTest, ReadsTheFixedFileInformationOfPEImages) {
  const std::string block = cvtest::MakeVersionInfoBlock(0x00050004, 0x00030002);
  // Each number holds two parts, the high word first: 0x00050004 and 0x00030002 stand for version
  // 5.4.3.2.
  EXPECT_EQ(VersionOf(cvtest::MakePeImage({.ResourceData = block})),
            (std::pair<win::DWORD, win::DWORD>{0x00050004, 0x00030002}));
  EXPECT_EQ(VersionOf(cvtest::MakePeImage({.Pe32Plus = true, .ResourceData = block})),
            (std::pair<win::DWORD, win::DWORD>{0x00050004, 0x00030002}));
  EXPECT_EQ(VersionOf(cvtest::MakePeImage({})), std::nullopt);
  EXPECT_EQ(VersionOf(cvtest::MakePeImage({.ResourceData = cvtest::MakeVersionInfoBlock(1, 2, 0x12345678)})),
            std::nullopt);
  EXPECT_EQ(VersionOf("plain text"), std::nullopt);
  win::DWORD ms = 7, ls = 7;
  EXPECT_FALSE(GetVersionNumbers("C:\\Files\\missing.dll", ms, ls));
}

TEST_F(FileVersionsTest, ReadsTheVersionDataOfALinearExecutableDriver) {
  EXPECT_EQ(VersionOf(LinearExecutableBytes({})), (std::pair<win::DWORD, win::DWORD>{0x00040003, 0x00020001}));
}

TEST_F(FileVersionsTest, ADamagedLinearExecutableHasNoVersion) {
  struct TCase {
    const char* Name;
    TLinearExecutable Spec;
  };
  // Each case breaks one check. For the wrapped length, 0x200 + 0xFFFFFFF0 in 32 bits gives 0x1F0,
  // which looks as if it were inside the file. For data longer than the block, 72 bytes less the
  // header of 12 leave 60, too few for the 72 claimed.
  const TCase cases[] = {
      {"shorter than the DOS header", {.FileSize = 63}},
      {"header beyond the file", {.HeaderOffset = 0x1F0}},
      {"no LE signature", {.Signature = std::string("LX\0\0", 4)}},
      {"block beyond the file", {.BlockOffset = 0x210}},
      {"block length wraps around", {.BlockOffset = 0x200, .BlockLength = 0xFFFFFFF0u}},
      {"block shorter than its header", {.BlockLength = 8}},
      {"data longer than the block", {.BlockLength = 12 + 60}},
      {"data length beyond everything", {.DataLength = 0xFFFFFFFFu}},
  };
  for (const TCase& c : cases) EXPECT_EQ(VersionOf(LinearExecutableBytes(c.Spec)), std::nullopt) << c.Name;
}

TEST_F(FileVersionsTest, TheWindows95FamilyReadsNoLinearExecutable) {
  sysopstest::UseWindows98(Prefix);
  // The same bytes give a version in the test for a valid driver, so the Windows family alone
  // makes the difference here; PE images are still read.
  EXPECT_EQ(VersionOf(LinearExecutableBytes({})), std::nullopt);
  EXPECT_EQ(VersionOf(cvtest::MakePeImage({.ResourceData = cvtest::MakeVersionInfoBlock(0x00010000, 0)})),
            (std::pair<win::DWORD, win::DWORD>{0x00010000, 0}));
}

}  // namespace
}  // namespace install
