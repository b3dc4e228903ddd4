/*
 * Checks the existence tests and FileCopy from two sides. With a stub host the tests look at the
 * calls themselves: which name is asked for and under which error mode. On a temporary prefix they
 * look at the answers and at the content of real files.
 */
#include "sysops/FileHelpers.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "StubHost.h"
#include "support/TempPrefix.h"

namespace {

using sysopstest::StubHostScope;

TEST(ExistenceTests, AskWithCriticalErrorBoxesOffAndRestoreTheErrorMode) {
  StubHostScope host;
  // This mode differs from the one expected during the queries, so the last line can tell a
  // restored mode from one that was left behind.
  win::UINT before = win::SetErrorMode(win::SEM_NOOPENFILEERRORBOX);
  sysops::FileExists("A:\\setup.ini");
  sysops::DirExists("A:\\");
  sysops::FileOrDirExists("A:\\x");
  EXPECT_EQ(host->ErrorModesSeen, std::vector<win::UINT>(3, win::SEM_FAILCRITICALERRORS));
  EXPECT_EQ(win::SetErrorMode(before), win::SEM_NOOPENFILEERRORBOX);
}

TEST(ExistenceTests, AskForTheNameWithoutItsTrailingBackslash) {
  StubHostScope host;
  sysops::DirExists("C:\\dir\\");
  // The root keeps its backslash, because "C:" alone would mean the current directory of that
  // drive.
  sysops::DirExists("C:\\");
  EXPECT_EQ(host->Calls, (std::vector<std::string>{"GetFileAttributes C:\\dir", "GetFileAttributes C:\\"}));
}

class FileHelpersOnAPrefix : public testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(Prefix.HostPath("drive_c/app/sub"));
    WriteHostFile("drive_c/app/file.txt", "data");
  }

  void WriteHostFile(const std::string& relative, const std::string& content) {
    // The temporary stream closes at the end of the statement, so the content is written out
    // before the next step reads it.
    std::ofstream(Prefix.HostPath(relative), std::ios::binary) << content;
  }

  std::string ReadHostFile(const std::string& relative) {
    std::ifstream in(Prefix.HostPath(relative), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  cvtest::TempPrefix Prefix;
};

TEST_F(FileHelpersOnAPrefix, TellFilesFromDirectories) {
  struct Case {
    std::string Name;
    bool File, Dir;
  };
  // Letter case does not matter, and a missing directory on the way gives false just as a missing
  // file does.
  const Case cases[] = {
      {"C:\\app\\file.txt", true, false},
      {"c:\\APP\\File.TXT", true, false},
      {"C:\\app\\sub", false, true},
      {"C:\\app\\sub\\", false, true},
      {"C:\\", false, true},
      {"C:\\app\\missing.txt", false, false},
      {"C:\\missing\\file.txt", false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(sysops::FileExists(c.Name), c.File) << c.Name;
    EXPECT_EQ(sysops::DirExists(c.Name), c.Dir) << c.Name;
    EXPECT_EQ(sysops::FileOrDirExists(c.Name), c.File || c.Dir) << c.Name;
  }
}

TEST_F(FileHelpersOnAPrefix, FileCopyKeepsAnExistingTargetOnlyWhenAsked) {
  EXPECT_TRUE(sysops::FileCopy("C:\\app\\file.txt", "C:\\app\\copy.txt", true));
  EXPECT_EQ(ReadHostFile("drive_c/app/copy.txt"), "data");
  // New content in the source makes a kept target ("data") and an overwritten one ("newer")
  // distinguishable.
  WriteHostFile("drive_c/app/file.txt", "newer");
  EXPECT_FALSE(sysops::FileCopy("C:\\app\\file.txt", "C:\\app\\copy.txt", true));
  EXPECT_EQ(ReadHostFile("drive_c/app/copy.txt"), "data");
  EXPECT_TRUE(sysops::FileCopy("C:\\app\\file.txt", "C:\\app\\copy.txt", false));
  EXPECT_EQ(ReadHostFile("drive_c/app/copy.txt"), "newer");
  EXPECT_FALSE(sysops::FileCopy("C:\\app\\missing.txt", "C:\\app\\other.txt", false));
  // A failed copy must not leave an empty target behind.
  EXPECT_FALSE(sysops::FileExists("C:\\app\\other.txt"));
}

}  // namespace
