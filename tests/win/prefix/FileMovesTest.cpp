// Deleting, moving and copying files and directories with the Windows results:
// read-only files are neither deleted nor replaced, existing targets need
// permission, copies never leave a half file.
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <sys/xattr.h>

#include <filesystem>

#include "PrefixFiles.h"
#include "win/Constants.h"
#include "win/ErrorCodes.h"
#include "win/LastError.h"
#include "win/prefix/DosAttributes.h"

namespace {

using namespace win;

// Deletes, moves and copies files through the prefix, then looks at the host tree to see what
// really happened. The constructor gives each test a directory with two small files whose
// differing contents show which one survived. Most checks pair a refused call with its
// GetLastError code, and the refused call must leave both files as they were, since later steps in
// the same test build on them. EntriesIn counts host entries, so that leftovers of a copy show up
// even if no test knows their names.
class FileMovesTest : public ::testing::Test {
 protected:
  FileMovesTest() {
    Prefix.MakeHostDirectory("drive_c/dir");
    Prefix.MakeHostFile("drive_c/dir/a.txt", "alpha");
    Prefix.MakeHostFile("drive_c/dir/b.txt", "beta");
  }
  // Reads the host directory itself instead of searching through the prefix, so every entry but
  // the two dot entries counts. `relative` must name an existing directory.
  std::size_t EntriesIn(const std::string& relative) const {
    std::size_t count = 0;
    DIR* dir = opendir(Prefix.Host(relative).c_str());
    while (dirent* entry = readdir(dir))
      if (std::string(entry->d_name) != "." && std::string(entry->d_name) != "..") ++count;
    closedir(dir);
    return count;
  }
  cvtest::PrefixFiles Prefix;
};

TEST_F(FileMovesTest, DeletesFilesButNotReadOnlyOnesOrDirectories) {
  // The host file is spelled in lower case; the prefix has to find it whatever the case of the
  // path.
  EXPECT_TRUE(Prefix->DeleteFile("C:\\DIR\\A.TXT"));
  EXPECT_FALSE(Prefix.HostExists("drive_c/dir/a.txt"));
  // Here only the last part of the path is missing, while in the next call its directory is, and
  // the two give different errors.
  EXPECT_FALSE(Prefix->DeleteFile("C:\\dir\\a.txt"));
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  EXPECT_FALSE(Prefix->DeleteFile("C:\\nodir\\a.txt"));
  EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
  EXPECT_FALSE(Prefix->DeleteFile("C:\\dir"));
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  ASSERT_TRUE(Prefix->SetFileAttributes("C:\\dir\\b.txt", FILE_ATTRIBUTE_READONLY));
  EXPECT_FALSE(Prefix->DeleteFile("C:\\dir\\b.txt"));
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  EXPECT_TRUE(Prefix.HostExists("drive_c/dir/b.txt"));
}

TEST_F(FileMovesTest, CreatesAndRemovesDirectories) {
  EXPECT_TRUE(Prefix->CreateDirectory("C:\\dir\\New"));
  EXPECT_TRUE(Prefix.HostExists("drive_c/dir/New"));
  // Names that differ only in case are the same name, so NEW collides with New although the host
  // could hold both.
  EXPECT_FALSE(Prefix->CreateDirectory("C:\\DIR\\NEW"));
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  // An existing file blocks the name just as a directory does.
  EXPECT_FALSE(Prefix->CreateDirectory("C:\\dir\\a.txt"));
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  EXPECT_FALSE(Prefix->CreateDirectory("C:\\missing\\New"));
  EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);

  EXPECT_FALSE(Prefix->RemoveDirectory("C:\\dir"));
  EXPECT_EQ(GetLastError(), ERROR_DIR_NOT_EMPTY);
  // ERROR_DIRECTORY tells that the name exists but is a file, unlike the missing name below.
  EXPECT_FALSE(Prefix->RemoveDirectory("C:\\dir\\a.txt"));
  EXPECT_EQ(GetLastError(), ERROR_DIRECTORY);
  EXPECT_FALSE(Prefix->RemoveDirectory("C:\\dir\\gone"));
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  EXPECT_TRUE(Prefix->RemoveDirectory("C:\\dir\\new"));
  EXPECT_FALSE(Prefix.HostExists("drive_c/dir/New"));
}

TEST_F(FileMovesTest, TheCurrentDirectoryCannotBeRemoved) {
  ASSERT_TRUE(Prefix->CreateDirectory("C:\\here"));
  ASSERT_TRUE(Prefix->SetCurrentDirectory("C:\\here"));
  EXPECT_FALSE(Prefix->RemoveDirectory("C:\\HERE"));
  EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION);
  // Moving the current directory away frees the old one, so the same removal now succeeds.
  ASSERT_TRUE(Prefix->SetCurrentDirectory("C:\\"));
  EXPECT_TRUE(Prefix->RemoveDirectory("C:\\HERE"));
}

TEST_F(FileMovesTest, MovesWithTheWindowsRulesForExistingTargets) {
  EXPECT_FALSE(Prefix->MoveFileEx("C:\\dir\\a.txt", "C:\\dir\\b.txt", 0));
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  // The target is found without regard to case and keeps its host spelling: asked for as B.TXT, it
  // is still b.txt afterwards, with the content of a.txt.
  EXPECT_TRUE(Prefix->MoveFileEx("C:\\dir\\a.txt", "C:\\dir\\B.TXT", MOVEFILE_REPLACE_EXISTING));
  EXPECT_EQ(Prefix.HostContent("drive_c/dir/b.txt"), "alpha");
  EXPECT_FALSE(Prefix.HostExists("drive_c/dir/a.txt"));

  // The replacing move used up a.txt, so the next steps need a new source.
  Prefix.MakeHostFile("drive_c/dir/c.txt", "gamma");
  ASSERT_TRUE(Prefix->SetFileAttributes("C:\\dir\\b.txt", FILE_ATTRIBUTE_READONLY));
  // MOVEFILE_REPLACE_EXISTING does not override the target's read-only attribute.
  EXPECT_FALSE(Prefix->MoveFileEx("C:\\dir\\c.txt", "C:\\dir\\b.txt", MOVEFILE_REPLACE_EXISTING));
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  EXPECT_EQ(Prefix.HostContent("drive_c/dir/b.txt"), "alpha");
  // A read-only file itself may be renamed.
  EXPECT_TRUE(Prefix->MoveFileEx("C:\\dir\\b.txt", "C:\\dir\\renamed.txt", 0));

  EXPECT_FALSE(Prefix->MoveFileEx("C:\\dir\\missing.txt", "C:\\dir\\x.txt", 0));
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  EXPECT_FALSE(Prefix->MoveFileEx("C:\\dir\\c.txt", "C:\\nodir\\x.txt", 0));
  EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
  // A delayed move is refused outright; c.txt stays in place, and the next call can still use it
  // as its source.
  EXPECT_FALSE(Prefix->MoveFileEx("C:\\dir\\c.txt", "C:\\dir\\later.txt", MOVEFILE_DELAY_UNTIL_REBOOT));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  EXPECT_FALSE(Prefix->MoveFileEx("C:\\dir\\c.txt", "C:\\dir", MOVEFILE_REPLACE_EXISTING));
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
}

TEST_F(FileMovesTest, ChangesTheCaseOfAName) {
  // Both paths lead to the same file, so the source must not count as an existing target;
  // otherwise this would need the replace flag.
  ASSERT_TRUE(Prefix->MoveFileEx("C:\\dir\\a.txt", "C:\\dir\\A.TXT", 0));
  EXPECT_TRUE(Prefix.HostExists("drive_c/dir/A.TXT"));
  EXPECT_FALSE(Prefix.HostExists("drive_c/dir/a.txt"));
  EXPECT_TRUE(Prefix->MoveFileEx("C:\\dir\\a.txt", "C:\\dir\\A.TXT", 0));  // already so spelled
}

TEST_F(FileMovesTest, MovesDirectories) {
  // The entries move along with their directory, and lookups under the new name still ignore case.
  ASSERT_TRUE(Prefix->MoveFileEx("C:\\DIR", "C:\\Other", 0));
  EXPECT_EQ(Prefix.HostContent("drive_c/Other/a.txt"), "alpha");
  EXPECT_NE(Prefix->GetFileAttributes("C:\\other\\A.txt"), INVALID_FILE_ATTRIBUTES);
}

TEST_F(FileMovesTest, MovesAcrossDevicesOnlyWhenCopyingIsAllowed) {
  struct stat prefixStat, shmStat;
  // A plain rename works within one file system, so the test means something only if /dev/shm is a
  // different device from the prefix.
  if (stat("/dev/shm", &shmStat) != 0 || stat(Prefix.Directory().c_str(), &prefixStat) != 0 ||
      shmStat.st_dev == prefixStat.st_dev)
    GTEST_SKIP() << "no second file system at /dev/shm";
  // The process id keeps test runs going on at the same time from using the same directory.
  std::string target = "/dev/shm/cvtest-move-" + std::to_string(getpid());
  ASSERT_EQ(mkdir(target.c_str(), 0755), 0);
  Prefix.Link(target, "dosdevices/m:");
  // Gives the source an extended attribute, so that the move has more than data to deal with; 3 is
  // the length of the value without its terminating null. The checks below ask only that the
  // target exists and holds the data, not that the attribute arrived.
  ASSERT_EQ(setxattr(Prefix.Host("drive_c/dir/a.txt").c_str(), win::prefix::DosAttributeName, "0x2", 3, 0), 0);
  // The failed move must leave the source in place, since the next call moves it.
  EXPECT_FALSE(Prefix->MoveFileEx("C:\\dir\\a.txt", "M:\\a.txt", 0));
  EXPECT_EQ(GetLastError(), ERROR_NOT_SAME_DEVICE);
  EXPECT_TRUE(Prefix->MoveFileEx("C:\\dir\\a.txt", "M:\\a.txt", MOVEFILE_COPY_ALLOWED));
  EXPECT_FALSE(Prefix.HostExists("drive_c/dir/a.txt"));
  EXPECT_NE(Prefix->GetFileAttributes("M:\\A.TXT"), INVALID_FILE_ATTRIBUTES);
  HANDLE file = Prefix->CreateFile("M:\\a.txt", GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING, 0);
  char buffer[16];
  DWORD done = 0;
  EXPECT_TRUE(Prefix->ReadFile(file, buffer, sizeof buffer, &done));
  EXPECT_EQ(std::string(buffer, done), "alpha");
  Prefix->CloseHandle(file);
  // The directory lies outside the prefix, so the test removes it itself.
  std::filesystem::remove_all(target);
}

TEST_F(FileMovesTest, CopiesDataTimesAndAttributes) {
  // The time is set first, while the file is still writable; the read-only attribute comes after
  // it.
  HANDLE file = Prefix->CreateFile("C:\\dir\\a.txt", GENERIC_WRITE, 0, OPEN_EXISTING, 0);
  FILETIME write{0x89abcdefu, 0x01d80000u};
  ASSERT_TRUE(Prefix->SetFileTime(file, nullptr, nullptr, &write));
  ASSERT_TRUE(Prefix->CloseHandle(file));
  ASSERT_TRUE(Prefix->SetFileAttributes("C:\\dir\\a.txt", FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN));

  ASSERT_TRUE(Prefix->CopyFile("C:\\dir\\A.TXT", "C:\\dir\\Copy.txt", TRUE));
  EXPECT_EQ(Prefix.HostContent("drive_c/dir/Copy.txt"), "alpha");
  // The source was given only read-only and hidden, yet the copy also reports the archive
  // attribute.
  EXPECT_EQ(Prefix->GetFileAttributes("C:\\dir\\copy.txt"),
            FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN);
  WIN32_FIND_DATA data;
  HANDLE search = Prefix->FindFirstFile("C:\\dir\\copy.txt", data);
  ASSERT_NE(search, INVALID_HANDLE_VALUE);
  // The comparison is exact, so the copy has to keep the time to the 100-nanosecond unit of
  // FILETIME.
  EXPECT_EQ(data.ftLastWriteTime, write);
  Prefix->FindClose(search);

  // TRUE makes the copy fail if the target exists, and b.txt must keep its own content.
  EXPECT_FALSE(Prefix->CopyFile("C:\\dir\\a.txt", "C:\\dir\\b.txt", TRUE));
  EXPECT_EQ(GetLastError(), ERROR_FILE_EXISTS);
  EXPECT_EQ(Prefix.HostContent("drive_c/dir/b.txt"), "beta");
  // The copy is read-only now: never overwritten.
  EXPECT_FALSE(Prefix->CopyFile("C:\\dir\\b.txt", "C:\\dir\\copy.txt", FALSE));
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  EXPECT_EQ(Prefix.HostContent("drive_c/dir/Copy.txt"), "alpha");
  // With the read-only attribute cleared, the same copy goes through, which shows that the
  // attribute alone had blocked it.
  EXPECT_TRUE(Prefix->SetFileAttributes("C:\\dir\\copy.txt", FILE_ATTRIBUTE_NORMAL));
  EXPECT_TRUE(Prefix->CopyFile("C:\\dir\\b.txt", "C:\\dir\\copy.txt", FALSE));
  EXPECT_EQ(Prefix.HostContent("drive_c/dir/Copy.txt"), "beta");
  // The three are a.txt, b.txt and Copy.txt.
  EXPECT_EQ(EntriesIn("drive_c/dir"), 3u);  // no temporary left behind
}

TEST_F(FileMovesTest, CopyFailuresLeaveNoHalfFile) {
  EXPECT_FALSE(Prefix->CopyFile("C:\\dir\\missing.txt", "C:\\dir\\x.txt", FALSE));
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  EXPECT_FALSE(Prefix->CopyFile("C:\\dir", "C:\\dir\\x.txt", FALSE));
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  EXPECT_FALSE(Prefix->CopyFile("C:\\dir\\a.txt", "C:\\dir", FALSE));
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  // Copying a file onto itself is refused before anything is written; the content check at the end
  // would notice a truncated source.
  EXPECT_FALSE(Prefix->CopyFile("C:\\dir\\a.txt", "C:\\dir\\a.txt", FALSE));
  EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION);
  EXPECT_FALSE(Prefix->CopyFile("C:\\dir\\a.txt", "C:\\nodir\\x.txt", FALSE));
  EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
  // Only the two files from the constructor remain: neither x.txt nor a temporary was left by the
  // five failed copies.
  EXPECT_EQ(EntriesIn("drive_c/dir"), 2u);
  EXPECT_EQ(Prefix.HostContent("drive_c/dir/a.txt"), "alpha");
}

}  // namespace
