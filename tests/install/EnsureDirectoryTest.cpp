// Directories made for the installation: parents first, each logged only
// when this run made it (or when asked to log an existing one), and a
// rollback that removes them deepest first.
#include "install/EnsureDirectory.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "InstallTestSupport.h"
#include "startup/RunState.h"
#include "startup/SetupErrors.h"
#include "uninstlog/UninstallRecords.h"
#include "win/Api.h"

namespace install {
namespace {

using installtest::TRecordView;
using namespace uninstlog;
namespace fs = std::filesystem;

// Checks which folders EnsureDirectory makes and where it records them. The call works from the
// outermost missing parent inwards and returns true only if it made the folder asked for. Its
// flags choose between the uninstall log, the list of folders to delete at the end, and no record.
// Each test starts with C:\Base in place, so whatever lies below it is new.
class EnsureDirectoryTest : public installtest::TInstallTest {
 protected:
  void SetUp() override { ASSERT_TRUE(win::CreateDirectory("C:\\Base")); }
};

TEST_F(EnsureDirectoryTest, CreatesAndLogsTheMissingParentsFirst) {
  EXPECT_TRUE(EnsureDirectory(Run, "C:\\Base\\Middle\\Leaf\\", 0));
  EXPECT_TRUE(fs::is_directory(HostPath("C:\\Base\\Middle\\Leaf")));
  EXPECT_EQ(Logged(), (std::vector<TRecordView>{{utRemoveDirOrFiles, {"C:\\Base\\Middle"}, rdIsDir},
                                                {utRemoveDirOrFiles, {"C:\\Base\\Middle\\Leaf"}, rdIsDir}}));

  // Undoing runs from the last record to the first, so Leaf goes before Middle and each folder is
  // empty when its turn comes. Base was there before and has no record, so it stays.
  Run.UninstLog.UndoRecords(false, {});
  EXPECT_FALSE(fs::exists(HostPath("C:\\Base\\Middle")));
  EXPECT_TRUE(fs::is_directory(HostPath("C:\\Base")));
}

TEST_F(EnsureDirectoryTest, AnExistingDirectoryIsLoggedOnlyWhenAsked) {
  EXPECT_FALSE(EnsureDirectory(Run, "C:\\Base", 0));
  EXPECT_TRUE(Logged().empty());
  // The folder is found despite the different case, and the record keeps the caller's spelling
  // without the trailing backslash.
  EXPECT_FALSE(EnsureDirectory(Run, "C:\\base\\", edLogIfExisted));
  EXPECT_EQ(Logged(), (std::vector<TRecordView>{{utRemoveDirOrFiles, {"C:\\base"}, rdIsDir}}));
}

// Only the directory asked for is logged despite existing, never its parents.
TEST_F(EnsureDirectoryTest, LoggingAnExistingDirectoryDoesNotReachItsParents) {
  EXPECT_TRUE(EnsureDirectory(Run, "C:\\Base\\New", edLogIfExisted));
  EXPECT_EQ(Logged(), (std::vector<TRecordView>{{utRemoveDirOrFiles, {"C:\\Base\\New"}, rdIsDir}}));
}

TEST_F(EnsureDirectoryTest, RootsAndDrivesAreNeverMade) {
  // The flag asks for existing folders to be logged, and even so a root, a bare drive or an empty
  // name leaves no record.
  for (const char* dir : {"", "\\", "C:", "C:\\", "D:"}) {
    EXPECT_FALSE(EnsureDirectory(Run, dir, edLogIfExisted)) << dir;
    EXPECT_TRUE(Logged().empty()) << dir;
  }
}

TEST_F(EnsureDirectoryTest, FlagsChooseWhereTheDirectoryIsRecorded) {
  EXPECT_TRUE(EnsureDirectory(Run, "C:\\Base\\Kept\\Inner", edNoLog));
  EXPECT_TRUE(Logged().empty());

  EXPECT_TRUE(EnsureDirectory(Run, "C:\\Base\\Temp\\Inner", edRemoveAtEnd));
  EXPECT_TRUE(Logged().empty());
  // The flag covers the parents made on the way too, outermost first, just as in the log.
  EXPECT_EQ(startup::DeleteDirsAtEnd, (std::vector<std::string>{"C:\\Base\\Temp", "C:\\Base\\Temp\\Inner"}));

  EXPECT_TRUE(EnsureDirectory(Run, "C:\\Base\\Menu\\Group", edNotifyShell));
  // The notify bit is likewise set on the parent's record, not just on the folder asked for.
  EXPECT_EQ(Logged(), (std::vector<TRecordView>{{utRemoveDirOrFiles, {"C:\\Base\\Menu"}, rdIsDir | rdNotifyShell},
                                                {utRemoveDirOrFiles, {"C:\\Base\\Menu\\Group"}, rdIsDir | rdNotifyShell}}));
}

TEST_F(EnsureDirectoryTest, AFailureNamesTheDirectoryAndTheError) {
  // The second creation is made to fail: One succeeds as the first call and Two gets the error.
  installtest::InstallFaultHost().FailCall(win::HostCall::CreateDirectory, 2, win::ERROR_ACCESS_DENIED);
  try {
    EnsureDirectory(Run, "C:\\Base\\One\\Two", 0);
    FAIL() << "no error";
  } catch (const startup::ESetupError& error) {
    EXPECT_STREQ(error.what(), "Setup could not create the folder \"C:\\Base\\One\\Two\".\r\n\r\nError 5: Access is denied.");
  }
  // The parent made before the failure is logged, so a rollback takes it away.
  EXPECT_EQ(Logged(), (std::vector<TRecordView>{{utRemoveDirOrFiles, {"C:\\Base\\One"}, rdIsDir}}));
}

}  // namespace
}  // namespace install
