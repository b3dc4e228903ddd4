// The version resource of files on a prefix: read from a PE image through an
// open file, a bare name looked for as a library is, and every file without
// one refused.
#include "win/FileVersion.h"

#include <gtest/gtest.h>

#include "support/PeImageBuilder.h"
#include "support/TempPrefix.h"
#include "win/Api.h"

namespace {

using namespace win;

// Writes through the emulated file calls, so a TempPrefix must already be in place. A failed
// ASSERT leaves this helper, not the calling test.
void WriteWindowsFile(const std::string& fileName, const std::string& bytes) {
  HANDLE file = CreateFile(fileName, GENERIC_WRITE, 0, CREATE_ALWAYS);
  ASSERT_NE(file, INVALID_HANDLE_VALUE) << fileName;
  DWORD written = 0;
  ASSERT_TRUE(WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written));
  CloseHandle(file);
}

TEST(FileVersionTest, ReadsTheFixedFileInformationOfAFile) {
  cvtest::TempPrefix prefix;
  // The words split into 16-bit halves: 0x0005, 0x0032, 0x0FA0 and 0 make version 5.50.4000.0.
  const std::string block = cvtest::MakeVersionInfoBlock(0x00050032, 0x0FA00000);
  WriteWindowsFile("C:\\windows\\system32\\versioned.dll", cvtest::MakePeImage({false, 16, block}));

  for (const char* name : {"C:\\windows\\system32\\versioned.dll", "versioned.dll"}) {
    EXPECT_EQ(GetFileVersionInfoSize(name), block.size()) << name;
    std::string info;
    ASSERT_TRUE(GetFileVersionInfo(name, info)) << name;
    VS_FIXEDFILEINFO fixed;
    ASSERT_TRUE(VerQueryValue(info, "\\", fixed));
    EXPECT_EQ(fixed.dwFileVersionMS, 0x00050032u);
    EXPECT_EQ(fixed.dwFileVersionLS, 0x0FA00000u);
    // The fixed information sits at the root path, so another path must not fill a
    // VS_FIXEDFILEINFO.
    EXPECT_FALSE(VerQueryValue(info, "\\StringFileInfo", fixed));
  }
}

TEST(FileVersionTest, FilesWithoutVersionHaveNone) {
  cvtest::TempPrefix prefix;
  // Four ways to have no version: an image without the resource, a file with little more than the
  // MZ signature, and a missing file given by path or by bare name.
  WriteWindowsFile("C:\\plain.dll", cvtest::MakePeImage({}));
  WriteWindowsFile("C:\\text.txt", "MZ but nothing else");
  for (const char* name : {"C:\\plain.dll", "C:\\text.txt", "C:\\missing.dll", "missing.dll"}) {
    EXPECT_EQ(GetFileVersionInfoSize(name), 0u) << name;
    EXPECT_NE(GetLastError(), ERROR_SUCCESS) << name;
    // A failed call must leave the caller's string alone, so it starts with text that would show a
    // change.
    std::string info = "unchanged";
    EXPECT_FALSE(GetFileVersionInfo(name, info)) << name;
    EXPECT_EQ(info, "unchanged");
  }
}

}  // namespace
