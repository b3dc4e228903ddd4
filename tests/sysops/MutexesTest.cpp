/*
 * Checks the search for a running application by its mutex names, first against a stub host that
 * logs calls, then against mutexes on a temporary prefix. On the prefix a mutex is backed by a
 * lock file in .cv-mutexes, and it counts as existing only while some process holds it. The tests
 * therefore follow handles through creation, closing and the end of a process.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "PrefixFiles.h"
#include "StubHost.h"
#include "support/TempPrefix.h"
#include "sysops/Mutexes.h"
#include "win/Api.h"

namespace {

using sysopstest::StubHostScope;

TEST(CheckForMutexes, AsksOnlyForTheTrimmedNonEmptyNames) {
  StubHostScope host;
  host->Mutexes = {"Second App"};
  EXPECT_TRUE(sysops::CheckForMutexes(" First ,, \t,Second App , Third"));
  // The search stops at the first name that exists, so "Third" is not asked for, and the handle
  // that was opened is closed again.
  EXPECT_EQ(host->Calls, (std::vector<std::string>{"OpenMutex First", "OpenMutex Second App", "CloseHandle mutex"}));
  host->Calls.clear();
  EXPECT_FALSE(sysops::CheckForMutexes(" , First,"));
  EXPECT_EQ(host->Calls, (std::vector<std::string>{"OpenMutex First"}));
  EXPECT_FALSE(sysops::CheckForMutexes(""));
}

class MutexesOnAPrefix : public testing::Test {
 protected:
  cvtest::TempPrefix Prefix;
};

TEST_F(MutexesOnAPrefix, AMutexExistsWhileAHandleIsOpen) {
  win::HANDLE mutex = win::CreateMutex("Global\\CvTest App");
  ASSERT_NE(mutex, 0u);
  EXPECT_EQ(win::GetLastError(), win::ERROR_SUCCESS);
  EXPECT_TRUE(sysops::CheckForMutexes("Other,CvTest App"));  // one namespace for Global\ and Local\ names
  EXPECT_FALSE(sysops::CheckForMutexes("cvtest app"));       // names are case-sensitive

  win::HANDLE again = win::CreateMutex("Local\\CvTest App");
  EXPECT_EQ(win::GetLastError(), win::ERROR_ALREADY_EXISTS);
  win::CloseHandle(mutex);
  // The second handle keeps the mutex alive after the first is closed; it disappears with the last
  // one.
  EXPECT_TRUE(sysops::CheckForMutexes("CvTest App"));
  win::CloseHandle(again);
  EXPECT_FALSE(sysops::CheckForMutexes("CvTest App"));
  // The last holder took its lock file with it.
  EXPECT_TRUE(std::filesystem::is_empty(Prefix.HostPath(".cv-mutexes")));
}

// The two pipes fix the order: the child reports once it has tried to create the mutex, then
// blocks until the parent has looked for it. The name holds a slash, which a host file name cannot
// contain, and a byte outside ASCII.
TEST_F(MutexesOnAPrefix, AnotherProcessSeesTheMutex) {
  int toChild[2];
  int toParent[2];
  ASSERT_EQ(pipe(toChild), 0);
  ASSERT_EQ(pipe(toParent), 0);
  pid_t child = fork();
  if (child == 0) {
    win::HANDLE mutex = win::CreateMutex("CvTest/Other Process \xE9");
    char byte = mutex ? 'y' : 'n';
    write(toParent[1], &byte, 1);
    read(toChild[0], &byte, 1);
    // _exit skips destructors and exit handlers, so the child neither closes the mutex itself nor
    // cleans up the prefix that the parent is still using.
    _exit(0);
  }
  char ready = 0;
  ASSERT_EQ(read(toParent[0], &ready, 1), 1);
  ASSERT_EQ(ready, 'y');
  EXPECT_TRUE(sysops::CheckForMutexes("CvTest/Other Process \xE9"));
  write(toChild[1], "x", 1);
  waitpid(child, nullptr, 0);
  // A process that ends, however it ends, holds nothing any more.
  EXPECT_FALSE(sysops::CheckForMutexes("CvTest/Other Process \xE9"));
  for (int fd : {toChild[0], toChild[1], toParent[0], toParent[1]}) close(fd);
}

TEST_F(MutexesOnAPrefix, ALeftOverLockFileIsNoMutex) {
  sysopstest::WriteHostFile(Prefix, ".cv-mutexes/Left.Over", "");
  // The file exists but no process holds it, so opening must fail as if the name were unknown.
  EXPECT_EQ(win::OpenMutex(win::SYNCHRONIZE, win::FALSE, "Left.Over"), 0u);
  EXPECT_EQ(win::GetLastError(), win::ERROR_FILE_NOT_FOUND);
}

TEST_F(MutexesOnAPrefix, NamesFollowTheObjectNameRules) {
  EXPECT_EQ(win::CreateMutex("Session\\1\\App"), 0u);
  EXPECT_EQ(win::GetLastError(), win::ERROR_PATH_NOT_FOUND);
  EXPECT_EQ(win::CreateMutex(std::string(300, 'm')), 0u);
  EXPECT_EQ(win::GetLastError(), win::ERROR_FILENAME_EXCED_RANGE);
  // An empty name is valid and gives a mutex without a name, unlike the two refused names above.
  win::HANDLE unnamed = win::CreateMutex("");
  EXPECT_NE(unnamed, 0u);
  EXPECT_TRUE(win::CloseHandle(unnamed));
}

}  // namespace
