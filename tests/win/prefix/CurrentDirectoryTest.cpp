// The process's current directory and the per-drive ones, as relative names
// and drive-relative names are resolved against them.
#include <gtest/gtest.h>

#include <filesystem>

#include "PrefixFiles.h"
#include "win/Constants.h"
#include "win/ErrorCodes.h"
#include "win/LastError.h"

namespace {

using namespace win;

// Gives the prefix two drives, C: with a directory, a subdirectory and a file, and D: with one
// directory, so that drive-relative names have something to resolve to.
class CurrentDirectoryTest : public ::testing::Test {
 protected:
  CurrentDirectoryTest() {
    Prefix.MakeHostDirectory("drive_c/work");
    Prefix.MakeHostDirectory("drive_c/work/sub");
    Prefix.MakeHostFile("drive_c/work/file.txt", "x");
    Prefix.MakeHostDirectory("ddrive");
    Prefix.MakeHostDirectory("ddrive/data");
    // The target is relative to the directory of the link, so it leads from dosdevices to the
    // ddrive directory next to it.
    Prefix.Link("../ddrive", "dosdevices/d:");
  }
  std::string FullPathOf(const std::string& name) {
    std::string full;
    // EXPECT is used because the ASSERT macros return without a value and cannot stand in a
    // function that returns a string.
    EXPECT_TRUE(Prefix->GetFullPathName(name, full));
    return full;
  }
  std::string Current() {
    std::string path;
    EXPECT_TRUE(Prefix->GetCurrentDirectory(path));
    return path;
  }
  cvtest::PrefixFiles Prefix;
};

TEST_F(CurrentDirectoryTest, RelativeNamesFollowTheCurrentDirectory) {
  ASSERT_TRUE(Prefix->SetCurrentDirectory("c:\\WORK\\"));
  EXPECT_EQ(Current(), "c:\\WORK");  // as given, without the trailing separator
  EXPECT_EQ(FullPathOf("sub\\x"), "c:\\WORK\\sub\\x");
  // The host directory is named "work", so this also proves that the lookup ignores case although
  // the current directory is spelled WORK.
  EXPECT_NE(Prefix->GetFileAttributes("file.txt"), INVALID_FILE_ATTRIBUTES);
  ASSERT_TRUE(Prefix->SetCurrentDirectory("sub"));
  EXPECT_EQ(Current(), "c:\\WORK\\sub");
  ASSERT_TRUE(Prefix->SetCurrentDirectory(".."));
  EXPECT_EQ(Current(), "c:\\WORK");
  // A lone separator means the root of the current drive, and there the trailing separator stays.
  ASSERT_TRUE(Prefix->SetCurrentDirectory("\\"));
  EXPECT_EQ(Current(), "c:\\");
}

// Moving to D: must not forget where C: was. A name such as "C:file.txt", with no separator after
// the colon, is resolved against the directory remembered for its drive.
TEST_F(CurrentDirectoryTest, EachDriveKeepsItsOwnCurrentDirectory) {
  ASSERT_TRUE(Prefix->SetCurrentDirectory("C:\\work"));
  ASSERT_TRUE(Prefix->SetCurrentDirectory("D:\\data"));
  EXPECT_EQ(FullPathOf("C:file.txt"), "C:\\work\\file.txt");
  EXPECT_EQ(FullPathOf("D:x"), "D:\\data\\x");
  EXPECT_NE(Prefix->GetFileAttributes("C:file.txt"), INVALID_FILE_ATTRIBUTES);
  ASSERT_TRUE(Prefix->SetCurrentDirectory("C:"));  // back to where C: was left
  EXPECT_EQ(Current(), "C:\\work");
}

// The error tells what is wrong: a missing last component, a missing parent, a file in place of a
// directory, or a network path. None of the four failures may move the current directory, which
// the last check confirms.
TEST_F(CurrentDirectoryTest, OnlyExistingDirectoriesCanBeCurrent) {
  ASSERT_TRUE(Prefix->SetCurrentDirectory("C:\\work"));
  EXPECT_FALSE(Prefix->SetCurrentDirectory("C:\\missing"));
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  EXPECT_FALSE(Prefix->SetCurrentDirectory("C:\\missing\\deeper"));
  EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
  EXPECT_FALSE(Prefix->SetCurrentDirectory("C:\\work\\file.txt"));
  EXPECT_EQ(GetLastError(), ERROR_DIRECTORY);
  EXPECT_FALSE(Prefix->SetCurrentDirectory("\\\\server\\share"));
  EXPECT_EQ(GetLastError(), ERROR_BAD_NETPATH);
  EXPECT_EQ(Current(), "C:\\work");
}

// No 8.3 names are made up: the path comes back as it was given, including its case, but the file
// has to exist.
TEST_F(CurrentDirectoryTest, ShortPathsAreTheLongPathsOfExistingFiles) {
  std::string shortPath;
  ASSERT_TRUE(Prefix->GetShortPathName("C:\\WORK\\file.txt", shortPath));
  EXPECT_EQ(shortPath, "C:\\WORK\\file.txt");
  EXPECT_FALSE(Prefix->GetShortPathName("C:\\work\\missing.txt", shortPath));
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

TEST_F(CurrentDirectoryTest, StartsWhereTheHostProcessStands) {
  std::string current = Current();
  auto host = Prefix->ToHostPath(current);
  ASSERT_TRUE(host);
  char here[4096];
  ASSERT_NE(getcwd(here, sizeof here), nullptr);
  // Both sides are made canonical because the same directory can be reached by different
  // spellings, for example through a symbolic link.
  EXPECT_EQ(std::filesystem::weakly_canonical(*host), std::filesystem::weakly_canonical(here));
}

}  // namespace
