// Files in use: the share-mode rule between our own handles, and locks seen
// across processes, so that a file another process holds open cannot be
// deleted, moved or opened for writing (ERROR_SHARING_VIOLATION).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

#include "PrefixFiles.h"
#include "win/Constants.h"
#include "win/ErrorCodes.h"
#include "win/LastError.h"
#include "win/prefix/ShareModes.h"

namespace {

using namespace win;
using win::prefix::AccessOf;
using win::prefix::SharingAllows;

// Checks when two openings of one file may exist together, first as a pure rule on access and
// share flags, then with real handles, then between processes. One table of cases drives both the
// rule test and the handle test, so the two cannot drift apart. For other processes, the fixture
// forks a child that opens or locks the file, runs the checks in the parent while the child waits,
// and then lets it exit. The tests then show that the file is free once its holder is gone.
constexpr DWORD R = GENERIC_READ, W = GENERIC_WRITE;
constexpr DWORD SR = FILE_SHARE_READ, SW = FILE_SHARE_WRITE, SD = FILE_SHARE_DELETE;

// Describes two openings in the order they happen; `Allowed` tells whether the second may join the
// first.
struct ShareCase {
  DWORD FirstAccess, FirstShare, SecondAccess, SecondShare;
  bool Allowed;
};

// Each side's access must be covered by the other side's share flags, in both directions. For {W,
// 0, R, SR | SW}, the second shares writing, but the first shares nothing and the second wants to
// read, so it is refused. In the last two rows only the first side's SD differs, and that alone
// decides whether DELETE access is granted.
const ShareCase ShareCases[] = {
    {R, SR, R, SR, true},
    {R, SR, W, SR, false},        // the first does not share writing
    {R, SR | SW, W, SW, false},   // the second does not share reading, which the first does
    {R, SR | SW, W, SR, true},    // the first does not write: nothing to share
    {R, SR | SW, W, SR | SW, true},
    {W, 0, R, SR | SW, false},
    {W, SR, R, SR | SW, true},
    {R, 0, R, SR, false},
    {0, 0, R | W, 0, true},  // attributes only never conflict
    {R, SR | SW | SD, prefix::DELETE, SR | SW | SD, true},
    {R, SR | SW, prefix::DELETE, SR | SW | SD, false},
};

// Opens no file, so a failure here lies in the rule itself and not in how handles apply it. The
// flags are printed in hex to identify the failing row.
TEST(ShareModes, FollowTheWindowsRule) {
  for (const ShareCase& c : ShareCases)
    EXPECT_EQ(SharingAllows(AccessOf(c.FirstAccess, c.FirstShare), AccessOf(c.SecondAccess, c.SecondShare)),
              c.Allowed)
        << std::hex << c.FirstAccess << "/" << c.FirstShare << " then " << c.SecondAccess << "/" << c.SecondShare;
}

class FileSharingTest : public ::testing::Test {
 protected:
  FileSharingTest() { Prefix.MakeHostFile("drive_c/shared.txt", "data"); }

  // Runs `hold` in a child process, which keeps what it opened until the parent lets it go.
  void WhileAnotherProcessHolds(const std::function<void()>& hold, const std::function<void()>& check) {
    // `ready` carries a byte from child to parent once the file is held; `release` carries one
    // back when the checks are done.
    int ready[2], release[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(release), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    // The child must leave through _exit; returning would carry on with the test run in a second
    // process.
    if (child == 0) {
      hold();
      char byte = 1;
      if (write(ready[1], &byte, 1) != 1) _exit(1);
      // Blocks until the parent writes, which keeps the child's files and locks alive during
      // `check`.
      if (read(release[0], &byte, 1) < 0) _exit(1);
      _exit(0);
    }
    char byte = 0;
    // Without this wait, `check` could run before the child holds anything.
    ASSERT_EQ(read(ready[0], &byte, 1), 1);
    check();
    ASSERT_EQ(write(release[1], &byte, 1), 1);
    int status = 0;
    // Once waitpid returns, the kernel has closed the child's files and dropped their locks, so
    // callers may expect the file to be free.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    for (int fd : {ready[0], ready[1], release[0], release[1]}) close(fd);
  }

  cvtest::PrefixFiles Prefix;
};

TEST_F(FileSharingTest, OwnHandlesFollowShareModes) {
  for (const ShareCase& c : ShareCases) {
    HANDLE first = Prefix->CreateFile("C:\\shared.txt", c.FirstAccess, c.FirstShare, OPEN_EXISTING, 0);
    // Nothing else has the file open at this point, so the first opening must succeed in every
    // row, including those where the second is refused.
    ASSERT_NE(first, INVALID_HANDLE_VALUE);
    // The other spelling must be recognised as the same file, or the conflict would go unnoticed.
    HANDLE second = Prefix->CreateFile("C:\\SHARED.TXT", c.SecondAccess, c.SecondShare, OPEN_EXISTING, 0);
    EXPECT_EQ(second != INVALID_HANDLE_VALUE, c.Allowed) << c.FirstAccess << " " << c.SecondAccess;
    if (second == INVALID_HANDLE_VALUE)
      EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION);
    else
      Prefix->CloseHandle(second);
    // Closing the first handle lets the next row start with an unused file.
    Prefix->CloseHandle(first);
  }
}

TEST_F(FileSharingTest, OpenFilesWithoutShareDeleteCannotBeDeletedOrMoved) {
  // Reading and writing are shared but deleting is not, and both a delete and a move count as
  // deleting.
  HANDLE file = Prefix->CreateFile("C:\\shared.txt", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING, 0);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  EXPECT_FALSE(Prefix->DeleteFile("C:\\shared.txt"));
  EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION);
  EXPECT_FALSE(Prefix->MoveFileEx("C:\\shared.txt", "C:\\moved.txt", 0));
  EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION);
  ASSERT_TRUE(Prefix->CloseHandle(file));

  // With FILE_SHARE_DELETE the name can be moved and then deleted under the open handle, which
  // still closes normally.
  file = Prefix->CreateFile("C:\\shared.txt", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, OPEN_EXISTING, 0);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  EXPECT_TRUE(Prefix->MoveFileEx("C:\\shared.txt", "C:\\moved.txt", 0));
  EXPECT_TRUE(Prefix->DeleteFile("C:\\moved.txt"));
  EXPECT_TRUE(Prefix->CloseHandle(file));
}

TEST_F(FileSharingTest, AFileAnotherProcessLocksIsInUse) {
  std::string host = Prefix.Host("drive_c/shared.txt");
  WhileAnotherProcessHolds(
      [&] {
        // Uses plain host calls, so the lock comes from a process that knows nothing of share
        // modes. The zeroed start and length cover the whole file.
        int fd = open(host.c_str(), O_RDONLY);
        struct flock lock {};
        lock.l_type = F_RDLCK;
        lock.l_whence = SEEK_SET;
        // An F_OFD_SETLK lock belongs to the open file description, so leaving `fd` open keeps it
        // held; the call also needs l_pid to be zero, which the initialiser provides.
        if (fd < 0 || fcntl(fd, F_OFD_SETLK, &lock) != 0) _exit(2);
      },
      [&] {
        EXPECT_FALSE(Prefix->DeleteFile("C:\\shared.txt"));
        EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION);
        EXPECT_FALSE(Prefix->MoveFileEx("C:\\shared.txt", "C:\\moved.txt", 0));
        EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION);
        // Writing is refused beside the child's read lock, while the reader opened below is let
        // in.
        EXPECT_EQ(Prefix->CreateFile("C:\\shared.txt", GENERIC_WRITE, FILE_SHARE_READ, OPEN_EXISTING, 0),
                  INVALID_HANDLE_VALUE);
        EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION);
        HANDLE reader = Prefix->CreateFile("C:\\shared.txt", GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING, 0);
        EXPECT_NE(reader, INVALID_HANDLE_VALUE);  // reading is allowed beside a shared lock
        Prefix->CloseHandle(reader);
        // Replacing it as a target is refused too.
        Prefix.MakeHostFile("drive_c/other.txt", "other");
        EXPECT_FALSE(Prefix->MoveFileEx("C:\\other.txt", "C:\\shared.txt", MOVEFILE_REPLACE_EXISTING));
        EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION);
      });
  EXPECT_TRUE(Prefix->DeleteFile("C:\\shared.txt"));  // the child is gone, and its lock with it
}

TEST_F(FileSharingTest, AnotherEngineSeesOurOpenFilesInUse) {
  WhileAnotherProcessHolds(
      [&] {
        // The child is another engine on the same prefix.
        Prefix.Open(false);
        // The handle is dropped on purpose: nothing closes it, so the file stays open until the
        // child exits.
        if (Prefix->CreateFile("C:\\shared.txt", GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING, 0) ==
            INVALID_HANDLE_VALUE)
          _exit(2);
      },
      [&] {
        EXPECT_FALSE(Prefix->DeleteFile("C:\\shared.txt"));
        EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION);
        // This side shares everything it needs to, but the child shares only reading, so the
        // request to write is refused.
        EXPECT_EQ(Prefix->CreateFile("C:\\shared.txt", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                     OPEN_EXISTING, 0),
                  INVALID_HANDLE_VALUE);
        EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION);
      });
  EXPECT_TRUE(Prefix->DeleteFile("C:\\shared.txt"));
}

TEST_F(FileSharingTest, AnExclusiveOpenElsewhereForbidsReading) {
  WhileAnotherProcessHolds(
      [&] {
        Prefix.Open(false);
        // A share mode of 0 shuts out every other reader and writer.
        if (Prefix->CreateFile("C:\\shared.txt", GENERIC_READ | GENERIC_WRITE, 0, OPEN_EXISTING, 0) ==
            INVALID_HANDLE_VALUE)
          _exit(2);
      },
      [&] {
        EXPECT_EQ(Prefix->CreateFile("C:\\shared.txt", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING, 0),
                  INVALID_HANDLE_VALUE);
        EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION);
        // A copy has to read its source, so it meets the same refusal as the opening above.
        EXPECT_FALSE(Prefix->CopyFile("C:\\shared.txt", "C:\\copy.txt", FALSE));
        EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION);
      });
  // The child has exited, so its exclusive hold must not outlast it.
  HANDLE reader = Prefix->CreateFile("C:\\shared.txt", GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING, 0);
  EXPECT_NE(reader, INVALID_HANDLE_VALUE);
}

TEST_F(FileSharingTest, ClosingOurLastHandleLetsOthersIn) {
  HANDLE strict = Prefix->CreateFile("C:\\shared.txt", GENERIC_READ, 0, OPEN_EXISTING, 0);
  // Opens beside `strict` although that shares nothing, because a handle without read or write
  // access conflicts with no one.
  HANDLE other = Prefix->CreateFile("C:\\shared.txt", 0, 0, OPEN_EXISTING, 0);  // attributes only
  ASSERT_NE(strict, INVALID_HANDLE_VALUE);
  ASSERT_NE(other, INVALID_HANDLE_VALUE);
  std::string host = Prefix.Host("drive_c/shared.txt");
  // Asks whether a read lock could be placed through a separate open file description, which
  // conflicts even with locks of this same process. F_OFD_GETLK sets l_type to F_UNLCK if nothing
  // is in the way; a read lock is only blocked by a write lock, so true means the file is held
  // exclusively.
  auto lockedElsewhere = [&] {
    int fd = open(host.c_str(), O_RDONLY);
    struct flock lock {};
    lock.l_type = F_RDLCK;
    lock.l_whence = SEEK_SET;
    bool held = fcntl(fd, F_OFD_GETLK, &lock) == 0 && lock.l_type != F_UNLCK;
    close(fd);
    return held;
  };
  EXPECT_TRUE(lockedElsewhere());
  ASSERT_TRUE(Prefix->CloseHandle(strict));
  // `other` is still open here, so the lock must go with the last handle that needs it, not with
  // the last handle of all.
  EXPECT_FALSE(lockedElsewhere());
  ASSERT_TRUE(Prefix->CloseHandle(other));
}

}  // namespace
