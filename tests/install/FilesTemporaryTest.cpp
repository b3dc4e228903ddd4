// ExtractTemporaryFile: a packaged file into {tmp} for the script, found by
// its file name alone; any failure is a plain false with nothing left.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "FilesTestPackage.h"
#include "InstallTestSupport.h"
#include "install/FileTimes.h"
#include "install/Files.h"
#include "package/SetupData.h"
#include "win/Api.h"

namespace install {
namespace {

namespace fs = std::filesystem;

// The seed is fixed, so each call with the same size returns the same bytes and a test can build
// its expected data again. Such bytes hardly compress, so the packaged file stays large.
std::string Noise(std::size_t size) {
  std::mt19937 random(7);
  std::string bytes(size, '\0');
  for (char& c : bytes) c = static_cast<char>(random());
  return bytes;
}

class FilesTemporaryTest : public installtest::TInstallTest {
 protected:
  void SetUp() override {
    Package.AddFile("{app}\\readme.txt", "read me");
    package::TFileEntry& helper =
        Package.AddFile("{app}\\Tools\\Helper.dll", Noise(200000), installtest::TestFileTime(2));
    helper.Components = "nothing-selects-this";
    helper.Attribs = win::FILE_ATTRIBUTE_HIDDEN;
    Package.Use(Prefix);
  }

  installtest::TTestPackage Package;
};

TEST_F(FilesTemporaryTest, ExtractsByFileNameWhateverTheEntrysConditions) {
  // The case differs from the packaged name on purpose; the extracted file gets the name as it was
  // packaged.
  ASSERT_TRUE(ExtractTemporaryFile("helper.DLL"));
  EXPECT_EQ(installtest::ReadHostFile(HostPath("C:\\SetupTemp\\Helper.dll")), Noise(200000));
  win::FILETIME time;
  ASSERT_TRUE(ReadFileTime("C:\\SetupTemp\\Helper.dll", time));
  EXPECT_EQ(time, package::FileLocationEntries[1].TimeStamp);
  EXPECT_TRUE(win::GetFileAttributes("C:\\SetupTemp\\Helper.dll") & win::FILE_ATTRIBUTE_HIDDEN);
  EXPECT_TRUE(Run.UninstLog.Records().empty());
}

TEST_F(FilesTemporaryTest, AnUnknownNameIsFalse) {
  // The argument is compared with the bare file name, so a directory in front of it makes it
  // unknown.
  EXPECT_FALSE(ExtractTemporaryFile("Tools\\Helper.dll"));
  EXPECT_FALSE(ExtractTemporaryFile("missing.txt"));
  EXPECT_TRUE(fs::is_empty(HostPath("C:\\SetupTemp")));
}

TEST_F(FilesTemporaryTest, DamagedDataIsFalseWithNothingLeftBehind) {
  std::fstream file(Package.HostFile, std::ios::in | std::ios::out | std::ios::binary);
  const auto size = static_cast<std::streamoff>(fs::file_size(Package.HostFile));
  // Halfway through the file data. The first entry has only a few bytes and the second 200000 that
  // barely shrink, so the middle falls into Helper.dll's data.
  const std::streamoff middle = Package.FileDataOffset + (size - Package.FileDataOffset) / 2;
  file.seekg(middle);
  // XOR with a nonzero value changes the byte whatever it was. Reading moved the position on, so
  // it is set back before writing.
  const char byte = static_cast<char>(file.get() ^ 0x55);
  file.seekp(middle);
  file.put(byte);
  // Closing flushes the changed byte to disk before the extraction reads it.
  file.close();

  EXPECT_FALSE(ExtractTemporaryFile("Helper.dll"));
  EXPECT_TRUE(fs::is_empty(HostPath("C:\\SetupTemp")));
  EXPECT_TRUE(Boxes.Shown.empty());
}

}  // namespace
}  // namespace install
