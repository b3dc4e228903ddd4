// Installing packaged files: writing through a temporary file, what is
// logged, the options that skip, register and count, read-only targets,
// and the Abort/Retry/Ignore box with its silent retries.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "FilesTestPackage.h"
#include "InstallTestSupport.h"
#include "install/FileTimes.h"
#include "install/Files.h"
#include "install/InstallProgress.h"
#include "package/Messages.h"
#include "package/SetupData.h"
#include "startup/RunState.h"
#include "support/PeImageBuilder.h"
#include "sysops/OperationErrors.h"
#include "sysops/PathHelpers.h"
#include "sysops/RegistryHelpers.h"
#include "sysops/SharedCounts.h"
#include "uninstlog/UninstallRecords.h"
#include "win/Abort.h"
#include "win/Api.h"
#include "win/FaultInjectingHost.h"
#include "win/SysErrorMessage.h"

namespace install {
namespace {

using installtest::TRecordView;
using package::TMessageId;
using namespace uninstlog;
namespace fs = std::filesystem;

// Only the upper half of the version varies, so 0x00010000 makes 1.0.0.0. The marker behind the
// image shows later which file survived.
std::string VersionedFile(win::DWORD ms, const std::string& marker) {
  return cvtest::MakePeImage({.ResourceData = cvtest::MakeVersionInfoBlock(ms, 0)}) + marker;
}

class FilesTest : public installtest::TInstallTest {
 protected:
  std::string Read(const std::string& windowsPath) const { return installtest::ReadHostFile(HostPath(windowsPath)); }
  void Write(const std::string& windowsPath, const std::string& bytes) const {
    installtest::WriteHostFile(HostPath(windowsPath), bytes);
  }
  // The names in a directory of the prefix.
  std::vector<std::string> Names(const std::string& windowsDir) const {
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(HostPath(windowsDir)))
      names.push_back(entry.path().filename().string());
    // Sorted because a directory is listed in no particular order.
    std::sort(names.begin(), names.end());
    return names;
  }
  std::string Message(TMessageId id) const { return package::MessageTable[id]; }
  // Reads the count straight from the registry. A file without a value leaves the variable at its
  // initial 0, so "not counted" and "zero" look the same to the tests.
  win::DWORD SharedCount(const std::string& fileName) const {
    win::HKEY key = 0;
    win::RegOpenKeyEx(win::HKEY_LOCAL_MACHINE, sysops::SharedDLLsKey, 0, win::KEY_QUERY_VALUE, &key);
    win::DWORD count = 0, size = sizeof count;
    win::RegQueryValueEx(key, fileName, nullptr, reinterpret_cast<win::BYTE*>(&count), &size);
    win::RegCloseKey(key);
    return count;
  }

  installtest::TTestPackage Package;
};

TEST_F(FilesTest, WritesANewFileWithItsTimeAndAttributesAndLogsIt) {
  package::TFileEntry& entry = Package.AddFile("{app}\\Sub\\readme.txt", "hello", installtest::TestFileTime(3));
  entry.Attribs = win::FILE_ATTRIBUTE_HIDDEN;
  Package.Use(Prefix);

  InstallAllFiles(Run);

  EXPECT_EQ(Read("C:\\App\\Sub\\readme.txt"), "hello");
  EXPECT_EQ(Names("C:\\App\\Sub"), std::vector<std::string>{"readme.txt"});
  win::FILETIME time;
  ASSERT_TRUE(ReadFileTime("C:\\App\\Sub\\readme.txt", time));
  EXPECT_EQ(time, package::FileLocationEntries[0].TimeStamp);
  EXPECT_TRUE(win::GetFileAttributes("C:\\App\\Sub\\readme.txt") & win::FILE_ATTRIBUTE_HIDDEN);
  // Each directory that had to be created gets its own record, the parent before the child and
  // both before the file. The file's flags are 0 because nothing was there before.
  EXPECT_EQ(Logged(), (std::vector<TRecordView>{{utRemoveDirOrFiles, {"C:\\App"}, rdIsDir},
                                                {utRemoveDirOrFiles, {"C:\\App\\Sub"}, rdIsDir},
                                                {utRemoveFile, {"C:\\App\\Sub\\readme.txt"}, 0}}));
  // The progress counts the bytes of the contents: "hello" has five.
  EXPECT_EQ(ProgressDone, 5u);
  EXPECT_EQ(View.FileNames.front(), "C:\\App\\Sub\\readme.txt");
  // The name on display is cleared once the installation is through.
  EXPECT_EQ(View.FileNames.back(), "");
}

TEST_F(FilesTest, AReplacedFileIsLoggedWithTheFlagsOfItsOptions) {
  package::TFileEntry& entry = Package.AddFile("{app}\\lib.dll", "new");
  // The assignment replaces the whole option set. Three of these options turn into flags of the
  // log record; the quiet errors go into the registration list and the removal at the end into
  // DeleteFilesAtEnd, so those two leave no trace in the log.
  entry.Options = {package::foRegisterAsServer, package::foUninstallDeleteAtRestart, package::foUninstallClearReadOnly,
                   package::foQuietRegisterErrors, package::foRemoveAtEnd};
  Package.Use(Prefix);
  Write("C:\\App\\lib.dll", "old");

  InstallAllFiles(Run);

  EXPECT_EQ(Read("C:\\App\\lib.dll"), "new");
  // There is no record for the directory, since writing the old file had already created it.
  EXPECT_EQ(
      Logged(),
      (std::vector<TRecordView>{
          {utRemoveFile, {"C:\\App\\lib.dll"}, rfExistedBefore | rfRegServer | rfDeleteAtRestart | rfClearReadOnly}}));
  ASSERT_EQ(Run.RegisterFilesList.size(), 1u);
  EXPECT_EQ(Run.RegisterFilesList[0].Filename, "C:\\App\\lib.dll");
  EXPECT_FALSE(Run.RegisterFilesList[0].TypeLib);
  EXPECT_TRUE(Run.RegisterFilesList[0].QuietRegisterErrors);
  EXPECT_EQ(startup::DeleteFilesAtEnd, std::vector<std::string>{"C:\\App\\lib.dll"});
}

TEST_F(FilesTest, AKeptFileIsStillRegisteredAndCounted) {
  package::TFileEntry& entry = Package.AddFile("{app}\\shared.dll", VersionedFile(0x00010000, "NEW"));
  entry.Options = {package::foRegisterAsServer, package::foRegisterAsTypeLib, package::foCountAsShared};
  Package.Use(Prefix);
  // Version 2.0 against the packaged 1.0, so the existing file is kept, and the test shows what
  // still happens to a file that was not written.
  Write("C:\\App\\shared.dll", VersionedFile(0x00020000, "OLD"));

  InstallAllFiles(Run);

  EXPECT_EQ(Read("C:\\App\\shared.dll").substr(Read("C:\\App\\shared.dll").size() - 3), "OLD");
  // Both registration options together make a single entry, marked as a type library, although the
  // log carries a flag for each.
  ASSERT_EQ(Run.RegisterFilesList.size(), 1u);
  EXPECT_TRUE(Run.RegisterFilesList[0].TypeLib);
  // It was there without a count: that made one user, this installation another.
  EXPECT_EQ(SharedCount("C:\\App\\shared.dll"), 2u);
  EXPECT_EQ(Logged(), (std::vector<TRecordView>{{utRemoveFile,
                                                 {"C:\\App\\shared.dll"},
                                                 rfExistedBefore | rfRegServer | rfRegTypeLib | rfCountAsShared}}));
  EXPECT_EQ(ProgressDone, package::FileLocationEntries[0].OriginalSize);
}

TEST_F(FilesTest, ASharedFileKeptOnUninstallOnlyGetsItsCountTakenBack) {
  Package.AddFile("{app}\\shared.dll", "data").Options = {package::foCountAsShared, package::foKeepOnUninstall};
  Package.Use(Prefix);
  InstallAllFiles(Run);
  // The file is new here, so this installation is its only user. A file that was there without a
  // count starts at 2 instead, as the test above shows.
  EXPECT_EQ(SharedCount("C:\\App\\shared.dll"), 1u);
  // This record takes the place of the utRemoveFile one: undoing it lowers the count, and no
  // record asks for the file to be deleted.
  EXPECT_EQ(Logged().back(), (TRecordView{utSharedCountDecrement, {"C:\\App\\shared.dll"}, 0}));
}

TEST_F(FilesTest, OptionsThatSkipWritingStillAddTheFileToTheProgress) {
  Package.AddFile("{app}\\only-if-exists.txt", "1234").Options = {package::foOnlyIfDestExists};
  Package.AddFile("{app}\\no-copy.dll", "56").Options = {package::foNoCopy, package::foRegisterAsServer};
  Package.Use(Prefix);
  Write("C:\\App\\no-copy.dll", "there");

  InstallAllFiles(Run);

  EXPECT_FALSE(fs::exists(HostPath("C:\\App\\only-if-exists.txt")));
  EXPECT_EQ(Read("C:\\App\\no-copy.dll"), "there");
  ASSERT_EQ(Run.RegisterFilesList.size(), 1u);
  EXPECT_EQ(Run.RegisterFilesList[0].Filename, "C:\\App\\no-copy.dll");
  // Neither entry wrote its file, so there is nothing to take back, even though the second one was
  // put on the registration list.
  EXPECT_TRUE(Logged().empty());
  // Four bytes of the first entry and two of the second, although neither was copied.
  EXPECT_EQ(ProgressDone, 6u);
}

TEST_F(FilesTest, AReadOnlyTargetIsReplacedOnlyWhenAllowed) {
  struct TCase {
    const char* Name;
    bool ReplaceReadOnly;
    int Answer;
    bool Replaced;
  };
  // The first case expects no box, so its answer of 0 is never used. Retry on a read-only file
  // means to replace it after all, and Ignore to keep it.
  const TCase cases[] = {{"ReplaceReadOnly", true, 0, true},
                         {"Retry", false, win::IDRETRY, true},
                         {"Ignore", false, win::IDIGNORE, false}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    installtest::TTestPackage package;
    package.AddFile("{app}\\config.ini", "new").Options.SetBit(package::foReplaceReadOnly, c.ReplaceReadOnly);
    package.Use(Prefix);
    Write("C:\\App\\config.ini", "old");
    ASSERT_TRUE(win::SetFileAttributes("C:\\App\\config.ini", win::FILE_ATTRIBUTE_READONLY));
    // The boxes belong to the fixture and outlive a round, so those of the previous case must go
    // before this one is counted.
    Boxes.Shown.clear();
    Boxes.Answer = c.Answer;

    InstallAllFiles(Run);

    EXPECT_EQ(Read("C:\\App\\config.ini"), c.Replaced ? "new" : "old");
    if (c.ReplaceReadOnly) {
      EXPECT_TRUE(Boxes.Shown.empty());
    } else {
      ASSERT_EQ(Boxes.Shown.size(), 1u);
      EXPECT_EQ(Boxes.Shown[0].Text, "C:\\App\\config.ini\r\n\r\n" + Message(TMessageId::ExistingFileReadOnly));
    }
    // After Ignore the file is still read-only. Without this, the next round could not write its
    // old contents over it.
    win::SetFileAttributes("C:\\App\\config.ini", 0);
  }
}

// A script whose {code:AppDir} fails the first time it is asked.
class TFlakyScript final : public startup::TCodeRunner {
 public:
  bool HasFunction(const std::string&) override { return true; }
  void CallProcedure(const std::string&, const startup::TScriptParams&, bool) override {}
  bool CallBooleanFunction(const std::string&, const startup::TScriptParams&, bool, bool result) override {
    return result;
  }
  std::string CallStringFunction(const std::string&, const startup::TScriptParams&, bool, const std::string&) override {
    // Only the first call fails, so the retry after the error box gets a proper directory.
    if (++Calls == 1) throw std::runtime_error("the script failed");
    return "C:\\App";
  }
  int Calls = 0;
};

// The first pass fails while the name is still being expanded, before the target can be looked at.
// If that pass had already settled that no file existed, the record would lack rfExistedBefore and
// a rollback would delete a file that was there before.
TEST_F(FilesTest, ATargetIsFirstExaminedByThePassThatGetsToIt) {
  Package.AddFile("{code:AppDir}\\lib.dll", "new");
  Package.Use(Prefix);
  Write("C:\\App\\lib.dll", "old");
  startup::ScriptRunner = std::make_unique<TFlakyScript>();
  Boxes.Answer = win::IDRETRY;

  InstallAllFiles(Run);

  ASSERT_EQ(Boxes.Shown.size(), 1u);
  EXPECT_EQ(Read("C:\\App\\lib.dll"), "new");
  // It was there before this run: a rollback must leave it.
  EXPECT_EQ(Logged(), (std::vector<TRecordView>{{utRemoveFile, {"C:\\App\\lib.dll"}, rfExistedBefore}}));
}

class FilesErrorTest : public FilesTest {
 protected:
  // The directory is made beforehand, so the log holds no record for it and its contents can be
  // listed even when no file was installed.
  void SetUp() override {
    Package.AddFile("{app}\\data.bin", std::string(70000, 'd'));
    Package.Use(Prefix);
    ASSERT_TRUE(win::CreateDirectory("C:\\App"));
  }
  // The text names the target, the step that failed, the function with its error, and the choices.
  // 5 is the number of ERROR_ACCESS_DENIED. The function is called MoveFile here, although the
  // fault is set on the host's MoveFileEx.
  std::string RenameErrorText() const {
    return "C:\\App\\data.bin\r\n\r\n" + Message(TMessageId::OperationRenameTemp) + "\r\n" +
           sysops::AddPeriod(
               sysops::FmtOperationMessage(sysops::TOperationMessage::FunctionFailed,
                                           {"MoveFile", "5", win::SysErrorMessage(win::ERROR_ACCESS_DENIED)})) +
           "\r\n\r\n" + Message(TMessageId::FileAbortRetryIgnore);
  }
};

TEST_F(FilesErrorTest, RetryRepeatsTheWholeFile) {
  // Only the first rename fails. By then the data lies in the temporary file, so the retry has to
  // write all of it again.
  installtest::InstallFaultHost().FailCall(win::HostCall::MoveFileEx, 1, win::ERROR_ACCESS_DENIED);
  Boxes.Answer = win::IDRETRY;
  InstallAllFiles(Run);
  ASSERT_EQ(Boxes.Shown.size(), 1u);
  EXPECT_EQ(Boxes.Shown[0].Text, RenameErrorText());
  EXPECT_EQ(Boxes.Shown[0].Flags & win::MB_TYPEMASK, win::MB_ABORTRETRYIGNORE);
  EXPECT_EQ(Read("C:\\App\\data.bin"), std::string(70000, 'd'));
  EXPECT_EQ(Names("C:\\App"), std::vector<std::string>{"data.bin"});
  // The bytes of the failed pass are taken back before the retry; otherwise this would be 140000.
  EXPECT_EQ(ProgressDone, 70000u);
  EXPECT_EQ(Logged(), (std::vector<TRecordView>{{utRemoveFile, {"C:\\App\\data.bin"}, 0}}));
}

TEST_F(FilesErrorTest, IgnoreGoesOnWithoutTheFile) {
  struct TCase {
    const char* Name;
    win::HostCall Failing;
  };
  // A failure while the data is written, and one after it was written.
  for (const TCase& c : {TCase{"WriteFile", win::HostCall::WriteFile}, TCase{"MoveFile", win::HostCall::MoveFileEx}}) {
    SCOPED_TRACE(c.Name);
    installtest::InstallFaultHost().FailCall(c.Failing, 1, win::ERROR_DISK_FULL);
    Boxes.Answer = win::IDIGNORE;
    // The position is shared by both rounds. Without the reset the second would end at 140000.
    SetProgressPosition(0);
    InstallAllFiles(Run);
    EXPECT_TRUE(Names("C:\\App").empty());
    // An ignored file counts with its full size, whether it failed during the writing or after it,
    // so the progress still reaches its end.
    EXPECT_EQ(ProgressDone, 70000u);
    EXPECT_TRUE(Logged().empty());
  }
}

TEST_F(FilesErrorTest, AbortLeavesNoTemporaryFile) {
  installtest::InstallFaultHost().FailCall(win::HostCall::MoveFileEx, 1, win::ERROR_ACCESS_DENIED);
  Boxes.Answer = win::IDABORT;
  // Abort leaves InstallAllFiles as an exception, and the temporary file must be removed on that
  // way out too.
  EXPECT_THROW(InstallAllFiles(Run), win::EAbort);
  EXPECT_TRUE(Names("C:\\App").empty());
}

TEST_F(FilesErrorTest, ACancelWhileWritingLeavesNoTemporaryFile) {
  // Cancels from within the progress report, which comes while the data is being written, so the
  // file is incomplete when the request is noticed. No box follows, because a cancel is not an
  // error to retry.
  View.OnPosition = [](win::DWORD) { InstallCancelRequested = true; };
  EXPECT_THROW(InstallAllFiles(Run), win::EAbort);
  EXPECT_TRUE(Names("C:\\App").empty());
  EXPECT_TRUE(Boxes.Shown.empty());
}

TEST_F(FilesErrorTest, SilentRunsRetryTwentyTimesBeforeAsking) {
  package::SetupHeader.InstallMode = package::imSilent;
  win::FaultInjectingHost& faults = installtest::InstallFaultHost();
  // Call 1 is the first attempt and calls 2 to 21 are the twenty silent repeats. All of them fail,
  // so the box appears just once the repeats are used up.
  for (unsigned call = 1; call <= 21; ++call)
    faults.FailCall(win::HostCall::MoveFileEx, call, win::ERROR_ACCESS_DENIED);
  Boxes.Answer = win::IDRETRY;
  InstallAllFiles(Run);
  // Twenty silent passes, the box after the 21st failure, and its Retry.
  ASSERT_EQ(Boxes.Shown.size(), 1u);
  EXPECT_EQ(Boxes.Shown[0].Text, RenameErrorText());
  // The 21 failed renames and the one that succeeds after the user's Retry.
  EXPECT_EQ(faults.CallCount(win::HostCall::MoveFileEx), 22u);
  EXPECT_EQ(Read("C:\\App\\data.bin"), std::string(70000, 'd'));
  // However many passes it took, the file is counted once.
  EXPECT_EQ(ProgressDone, 70000u);
}

}  // namespace
}  // namespace install
