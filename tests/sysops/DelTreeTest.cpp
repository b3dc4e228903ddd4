/*
 * Checks the deletion of directory trees and the repeated deletion of one file on real files in a
 * temporary prefix. Each DelTree test starts from the same small tree, varies the flags or the
 * callback, and looks on the host at what is left. The DelayDeleteFile tests wrap the installed
 * host in a FaultInjectingHost, which makes chosen deletes fail and counts the attempts.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "PrefixFiles.h"
#include "support/TempPrefix.h"
#include "sysops/DelTree.h"
#include "win/Api.h"
#include "win/FaultInjectingHost.h"

namespace {

using sysopstest::HostFileExists;
using sysopstest::WriteHostFile;

class DelTree : public testing::Test {
 protected:
  void SetUp() override {
    for (const char* file :
         {"drive_c/tree/a.txt", "drive_c/tree/b.log", "drive_c/tree/sub/c.txt", "drive_c/tree/sub/deeper/d.txt"})
      WriteHostFile(Prefix, file, "x");
    // One file deep in the tree is read-only, so deleting the whole tree has to cope with it.
    chmod(Prefix.HostPath("drive_c/tree/sub/c.txt").c_str(), 0444);
  }

  cvtest::TempPrefix Prefix;
};

TEST_F(DelTree, DeletesAWholeTreeWithReadOnlyFiles) {
  EXPECT_TRUE(sysops::DelTree("C:\\tree", true, true, true));
  EXPECT_FALSE(HostFileExists(Prefix, "drive_c/tree"));
}

TEST_F(DelTree, WithoutSubdirectoriesTheDirectoryStays) {
  // The result is false because "sub" is still inside and keeps C:\tree from being removed,
  // although the files directly in it are gone.
  EXPECT_FALSE(sysops::DelTree("C:\\tree", true, true, false));
  EXPECT_FALSE(HostFileExists(Prefix, "drive_c/tree/a.txt"));
  EXPECT_TRUE(HostFileExists(Prefix, "drive_c/tree/sub/c.txt"));
}

TEST_F(DelTree, AWildcardDeletesOnlyTheFilesItMatches) {
  EXPECT_TRUE(sysops::DelTree("C:\\tree\\*.txt", false, true, false));
  EXPECT_FALSE(HostFileExists(Prefix, "drive_c/tree/a.txt"));
  EXPECT_TRUE(HostFileExists(Prefix, "drive_c/tree/b.log"));
  EXPECT_TRUE(HostFileExists(Prefix, "drive_c/tree/sub/c.txt"));
}

TEST_F(DelTree, TheCallbackRemovesEveryDirectoryDeepestFirst) {
  std::vector<std::string> asked;
  auto remove = [&](const std::string& dir) {
    asked.push_back(dir);
    return win::RemoveDirectory(dir) != win::FALSE;
  };
  EXPECT_TRUE(sysops::DelTree("C:\\tree", true, true, true, remove));
  // A directory can be removed only when it is empty, so the order has to run from the deepest one
  // up to the root of the tree.
  EXPECT_EQ(asked, (std::vector<std::string>{"C:\\tree\\sub\\deeper", "C:\\tree\\sub", "C:\\tree"}));
}

TEST_F(DelTree, ACallbackThatFailsMakesTheResultFalse) {
  // The callback stands in for removing directories only: the files are deleted all the same, so
  // d.txt goes while its directory stays.
  EXPECT_FALSE(sysops::DelTree("C:\\tree", true, true, true, [](const std::string&) { return false; }));
  EXPECT_TRUE(HostFileExists(Prefix, "drive_c/tree/sub/deeper"));
  EXPECT_FALSE(HostFileExists(Prefix, "drive_c/tree/sub/deeper/d.txt"));
}

TEST_F(DelTree, OnlyRemovesAnEmptyDirectoryWithoutDeleteFiles) {
  EXPECT_FALSE(sysops::DelTree("C:\\tree", true, false, false));
  EXPECT_TRUE(HostFileExists(Prefix, "drive_c/tree/a.txt"));
}

// Deletes that fail with a sharing violation first, as when a program that
// just ended still holds the file for a moment.
TEST(DelayDeleteFile, RetriesUntilTheFileGoesOrTheTriesRunOut) {
  // With 3 tries and 2 failures, calls 1 and 2 fail and call 3 deletes the file. With 2 tries the
  // second failure is the last call and the file stays.
  struct Case {
    int Tries;
    unsigned Failures;
    unsigned Calls;
    bool Deleted;
  };
  for (const Case c : {Case{3, 2, 3, true}, Case{2, 2, 2, false}, Case{1, 0, 1, true}}) {
    cvtest::TempPrefix prefix;
    WriteHostFile(prefix, "drive_c/busy.txt", "x");
    auto faults = std::make_unique<win::FaultInjectingHost>(win::InstallHost(nullptr));
    // Ownership moves to InstallHost on the next line, so this reference is the way to reach the
    // host afterwards.
    win::FaultInjectingHost& host = *faults;
    win::InstallHost(std::move(faults));
    for (unsigned k = 1; k <= c.Failures; ++k)
      host.FailCall(win::HostCall::DeleteFile, k, win::ERROR_SHARING_VIOLATION);
    sysops::DelayDeleteFile("C:\\busy.txt", c.Tries);
    EXPECT_EQ(host.CallCount(win::HostCall::DeleteFile), c.Calls) << c.Tries << " tries";
    EXPECT_EQ(HostFileExists(prefix, "drive_c/busy.txt"), !c.Deleted) << c.Tries << " tries";
  }
}

TEST(DelayDeleteFile, AMissingFileEndsTheTries) {
  cvtest::TempPrefix prefix;
  auto faults = std::make_unique<win::FaultInjectingHost>(win::InstallHost(nullptr));
  win::FaultInjectingHost& host = *faults;
  win::InstallHost(std::move(faults));
  sysops::DelayDeleteFile("C:\\gone.txt", 5);
  sysops::DelayDeleteFile("C:\\no such dir\\gone.txt", 5);
  // One call for the missing file and one for the missing directory make 2, although each was
  // allowed 5 tries.
  EXPECT_EQ(host.CallCount(win::HostCall::DeleteFile), 2u);
}

}  // namespace
