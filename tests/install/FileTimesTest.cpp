// The last-write time the time rules compare: files only.
#include <gtest/gtest.h>

#include <filesystem>

#include "FilesTestPackage.h"
#include "InstallTestSupport.h"
#include "install/FileTimes.h"
#include "win/Api.h"

namespace install {
namespace {

// Checks that ReadFileTime gives a file's last-write time, and that for a folder or a missing file
// it returns false and clears the result.
class FileTimesTest : public installtest::TInstallTest {};

TEST_F(FileTimesTest, GivesTheLastWriteTimeOfFilesOnly) {
  installtest::WriteHostFile(HostPath("C:\\Dir\\file.txt"), "x");
  std::filesystem::last_write_time(HostPath("C:\\Dir\\file.txt"), installtest::TestFileTime(1));
  // The folder gets a different time from the file, so mixing up the two would show.
  std::filesystem::last_write_time(HostPath("C:\\Dir"), installtest::TestFileTime(2));

  win::FILETIME time;
  // The name is in upper case on purpose: the lookup must ignore case.
  ASSERT_TRUE(ReadFileTime("C:\\Dir\\FILE.TXT", time));
  win::FILETIME expected;
  const win::HANDLE file =
      win::CreateFile("C:\\Dir\\file.txt", win::GENERIC_READ, win::FILE_SHARE_READ, win::OPEN_EXISTING);
  ASSERT_TRUE(win::GetFileTime(file, nullptr, nullptr, &expected));
  win::CloseHandle(file);
  EXPECT_EQ(time, expected);

  EXPECT_FALSE(ReadFileTime("C:\\Dir", time));
  EXPECT_EQ(time, win::FILETIME{});
  // Filled with a real time again, since the zero left by the call before would hide a failure to
  // clear it.
  time = expected;
  EXPECT_FALSE(ReadFileTime("C:\\Dir\\missing.txt", time));
  EXPECT_EQ(time, win::FILETIME{});
}

}  // namespace
}  // namespace install
