// Whole installations on a fresh prefix: a package with every kind of entry
// applied, logged and saved (the data file read back record for record),
// the progress and status the Installing page sees, and the ends of a run
// that goes wrong: a cancel during extraction, an error, an error after the
// log was saved, a failure after the new uninstaller replaced the old one,
// and a package without an uninstaller.
#include "install/RunInstallation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "InstallScenario.h"
#include "PrefixSnapshot.h"
#include "RepresentativePackage.h"
#include "install/SetupUninstallLog.h"
#include "package/Messages.h"
#include "package/SetupData.h"
#include "startup/Constants.h"
#include "startup/RunState.h"
#include "sysops/IniHelpers.h"
#include "sysops/SystemNames.h"
#include "ui/Application.h"
#include "uninstlog/UninstallLogFile.h"
#include "uninstlog/UninstallRecords.h"
#include "win/Api.h"

namespace install {
namespace {

using installtest::TRecordView;
using package::TMessageId;
using namespace uninstlog;
namespace fs = std::filesystem;

std::string Msg(TMessageId id) { return package::MessageTable[id]; }

// Returns the raw bytes of a value, terminating zeros included, so expected strings must spell
// them out. A missing key and a missing value give different marker texts. The buffer holds 512
// bytes; a longer value makes the query fail and reads as "<no value>".
std::string RegString(win::HKEY root, const std::string& subkey, const std::string& name) {
  win::HKEY key = 0;
  if (win::RegOpenKeyEx(root, subkey, 0, win::KEY_QUERY_VALUE, &key) != 0) return "<no key>";
  char data[512] = {};
  win::DWORD size = sizeof data;
  win::DWORD type = 0;
  const win::LONG result = win::RegQueryValueEx(key, name, &type, reinterpret_cast<win::BYTE*>(data), &size);
  win::RegCloseKey(key);
  return result == 0 ? std::string(data, size) : "<no value>";
}

class RunInstallationTest : public testing::Test {
 protected:
  // Both halves have to go: the header option that asks for an uninstaller and the file entry that
  // supplies it. The sources are written into this fixture's Scenario, so the result is meant for
  // that scenario's Start.
  packbuild::TPackageDefinition PackageWithoutUninstaller() {
    packbuild::TPackageDefinition definition = installtest::RepresentativePackage(Scenario);
    definition.Header.Options.Exclude(package::shMakeUninstaller);
    // Matches by file type, so the uninstaller's place in the list does not matter.
    std::erase_if(definition.Files, [](const packbuild::TFileDefinition& file) {
      return file.Entry.FileType == package::ftUninstallerExe;
    });
    return definition;
  }

  installtest::TInstallScenario Scenario;
};

TEST_F(RunInstallationTest, EveryKindOfEntryIsAppliedLoggedAndSaved) {
  Scenario.Start(installtest::RepresentativePackage(Scenario));
  // The paths are taken after Start, since the scenario determines the application directory and
  // the constants expanded here.
  const std::string app = startup::WizardDirValue;
  const std::string group = startup::ExpandConstant("{group}");
  const std::string commonFiles = startup::CommonFilesDir;
  ASSERT_EQ(Scenario.Install(), 0);
  EXPECT_EQ(Scenario.NextStepMessages(), 1);
  // Messages can reach the user by two routes, the scenario's boxes and the application's message
  // boxes, and a good run uses neither.
  EXPECT_TRUE(Scenario.Boxes.Shown.empty());
  EXPECT_TRUE(Scenario.Ui.Driver().MessageBoxes().empty());

  // What the machine got.
  EXPECT_EQ(installtest::ReadHostFile(Scenario.HostPath(app + "\\readme.txt")), installtest::ReadmeText);
  EXPECT_EQ(installtest::ReadHostFile(Scenario.HostPath(app + "\\bin\\tool.dll")), installtest::ToolBytes);
  EXPECT_TRUE(fs::is_directory(Scenario.HostPath(app + "\\Data\\Logs")));
  // Masked, because the directory carries other attribute bits as well.
  EXPECT_EQ(win::GetFileAttributes(app + "\\Data") & win::FILE_ATTRIBUTE_HIDDEN, win::FILE_ATTRIBUTE_HIDDEN);
  EXPECT_TRUE(fs::exists(Scenario.HostPath(group + "\\Read Me.lnk")));
  EXPECT_EQ(sysops::GetIniString("Main", "Path", "", app + "\\settings.ini"), app);
  EXPECT_EQ(RegString(win::HKEY_CURRENT_USER, "Software\\Rollback Test\\Settings", "Path"), app + '\0');
  // {break} separates the strings of a multi-string value: "one", zero, "two", zero and the
  // closing zero make 3 + 1 + 3 + 1 + 1 = 9 bytes.
  EXPECT_EQ(RegString(win::HKEY_CURRENT_USER, "Software\\Rollback Test\\Settings", "List"),
            std::string("one\0two\0\0", 9));
  EXPECT_EQ(RegString(win::HKEY_CURRENT_USER, "Environment", "RollbackTestHome"), app + '\0');
  // 17 characters of name and version plus the terminating zero make 18.
  EXPECT_EQ(RegString(win::HKEY_LOCAL_MACHINE, UninstallKeyPathFor("Rollback Test"), "DisplayName"),
            std::string("Rollback Test 1.0\0", 18));

  // The progress: every byte of file data, two shortcuts, the INI and the
  // registry entries.
  EXPECT_EQ(ProgressDone, ProgressTotal);
  EXPECT_EQ(Scenario.View.Position, Scenario.View.Max);
  // StatusSaveUninstall comes twice, once before the files are extracted and once after the
  // registry entries. The closing empty text is the last status of a run, which
  // AnErrorAfterTheLogWasSavedRollsNothingBack uses as its trigger.
  EXPECT_EQ(Scenario.View.Statuses,
            (std::vector<std::string>{Msg(TMessageId::StatusCreateDirs), Msg(TMessageId::StatusSaveUninstall),
                                      Msg(TMessageId::StatusExtractFiles), Msg(TMessageId::StatusCreateIcons),
                                      Msg(TMessageId::StatusCreateIniEntries),
                                      Msg(TMessageId::StatusCreateRegistryEntries),
                                      Msg(TMessageId::StatusSaveUninstall), ""}));

  // The data file, record for record.
  const TUninstallLogFileContents saved = ReadUninstallLogFile(app + "\\unins000.dat");
  EXPECT_EQ(saved.Header.AppId, "Rollback Test");
  EXPECT_EQ(saved.Header.AppName, "Rollback Test");
  // The restart flag comes from shRestartAfterUninstall in the package's header.
  EXPECT_EQ(saved.Header.Flags, ufInstalledByAdmin | ufRestartAfterUninstall);
  EXPECT_EQ(saved.Header.RecordCount, static_cast<std::int32_t>(saved.Records.size()));
  std::vector<TRecordView> records = installtest::RecordViews(saved.Records);
  // The first and last records are edited separately below, so there must be at least two; the
  // assertion also keeps front() and back() off an empty list.
  ASSERT_GE(records.size(), 2u);
  // The times are now; only their size is known.
  ASSERT_EQ(records.front().Strings.size(), 4u);
  EXPECT_EQ(records.front().Strings[3].size(), 16u);
  // Drops the time, the last of the four strings, so that the three predictable ones can be
  // compared exactly.
  records.front().Strings.pop_back();
  ASSERT_EQ(records.back().Strings.size(), 1u);
  EXPECT_EQ(records.back().Strings[0].size(), 16u);
  // The closing record holds nothing but its time, so it is compared as a record without strings.
  records.back().Strings.clear();
  const std::string shared = commonFiles + "\\Rollback Shared\\shared.dll";
  // The order is part of the check. A directory's record stands before those of the files put into
  // it, as with bin and tool.dll. Each shortcut yields two records, one for .lnk and one for .pif.
  // The six registry entries with user settings and their parent key shrink to what the uninstall
  // options ask for, and the uninstall key's own record follows the package's entries.
  EXPECT_EQ(records,
            (std::vector<TRecordView>{
                {utInstallBegin, {sysops::GetComputerNameString(), sysops::GetUserNameString(), app}, 0},
                {utAppMutex, {"RollbackTestMutex"}, 0},
                {utFileAssocRefresh, {}, 0},
                {utRemoveDirOrFiles, {app + "\\Cache"}, rdUninstallDelete | rdDeleteFiles | rdDeleteSubdirs},
                {utRemoveDirOrFiles, {app + "\\*.log"}, rdUninstallDelete | rdDeleteFiles},
                {utRemoveDirOrFiles, {app}, rdIsDir},
                {utRemoveDirOrFiles, {app + "\\Data"}, rdIsDir},
                {utRemoveDirOrFiles, {app + "\\Data\\Logs"}, rdIsDir},
                {utRemoveFile, {app + "\\readme.txt"}, 0},
                {utRemoveDirOrFiles, {app + "\\bin"}, rdIsDir},
                {utRemoveFile, {app + "\\bin\\tool.dll"}, 0},
                {utRemoveDirOrFiles, {commonFiles + "\\Rollback Shared"}, rdIsDir},
                {utRemoveFile, {shared}, rfCountAsShared},
                {utRemoveDirOrFiles, {group}, rdIsDir | rdNotifyShell},
                {utRemoveFile, {group + "\\Read Me.lnk"}, rfNotifyShell},
                {utRemoveFile, {group + "\\Read Me.pif"}, rfNotifyShell},
                {utRemoveFile, {app + "\\Tool.lnk"}, rfNotifyShell},
                {utRemoveFile, {app + "\\Tool.pif"}, rfNotifyShell},
                {utIniRemoveSection, {app + "\\settings.ini", "Main"}, 0},
                {utIniRemoveSection, {"", "RollbackTest"}, isWhenEmpty},
                {utIniRemoveEntry, {"", "RollbackTest", "Installed"}, 0},
                {utRegRemoveKeyIfEmpty, {"Software\\Rollback Test"}, win::HKEY_CURRENT_USER},
                {utRegRemoveKeyTree, {"Software\\Rollback Test\\Settings"}, win::HKEY_CURRENT_USER},
                {utRegRemoveValue, {"Environment", "RollbackTestHome"}, win::HKEY_CURRENT_USER},
                {utRegRemoveKeyTree, {"Software\\Classes\\.rbt"}, win::HKEY_LOCAL_MACHINE},
                {utRegRemoveKeyTree, {UninstallKeyPathFor("Rollback Test")}, win::HKEY_LOCAL_MACHINE},
                {utRunProgram, {app + "\\bin\\tool.exe", "/cleanup", app, "cleanup"}, rpSkipIfMissing},
                {utInstallEnd, {}, 0},
            }));
}

// Starts from a fresh prefix, without PrepareExistingState, so the rollback must also remove every
// directory the run created.
TEST_F(RunInstallationTest, ACancelDuringExtractionRollsEverythingBackSilently) {
  Scenario.Start(installtest::RepresentativePackage(Scenario));
  const installtest::TPrefixSnapshot before = installtest::TakePrefixSnapshot(Scenario.Prefix());
  // A position above zero means that some progress was made, so there is something to take back.
  // The callback only sets the flag; the run has to notice it and stop by itself.
  Scenario.View.OnPosition = [](win::DWORD position) {
    if (position > 0) InstallCancelRequested = true;
  };
  // Exit code 5 stands for a cancel, 4 for an error. The user asked for this end, so no box may
  // appear.
  EXPECT_EQ(Scenario.Install(), 5);
  EXPECT_TRUE(Scenario.Boxes.Shown.empty());
  EXPECT_TRUE(Scenario.Ui.Driver().MessageBoxes().empty());
  EXPECT_EQ(Scenario.View.Statuses.back(), Msg(TMessageId::StatusRollback));
  EXPECT_TRUE(Scenario.View.RollbackShown);
  EXPECT_TRUE(ui::Application().Terminated());
  // The message that moves the wizard to its next step is posted only by a run that ends well; a
  // finished one gives 1 here.
  EXPECT_EQ(Scenario.NextStepMessages(), 0);
  const installtest::TPrefixSnapshot after = installtest::TakePrefixSnapshot(Scenario.Prefix());
  EXPECT_TRUE(before == after) << installtest::SnapshotDifferences(before, after);
}

TEST_F(RunInstallationTest, AnErrorIsShownThenMessage135AndEverythingIsRolledBack) {
  Scenario.Start(installtest::RepresentativePackage(Scenario));
  const installtest::TPrefixSnapshot before = installtest::TakePrefixSnapshot(Scenario.Prefix());
  // The first directory of the directory entries.
  installtest::InstallFaultHost().FailCall(win::HostCall::CreateDirectory, 2, win::ERROR_DISK_FULL);
  // The failing call is the second one counted from FailCall: the first creates the application
  // directory, the second its Data directory, which the error text below names.
  EXPECT_EQ(Scenario.Install(), 4);
  ASSERT_EQ(Scenario.Ui.Driver().MessageBoxes().size(), 1u);
  // 112 is the value of ERROR_DISK_FULL, the error injected above.
  EXPECT_EQ(Scenario.Ui.Driver().MessageBoxes()[0].Text,
            "Setup could not create the folder \"" + startup::WizardDirValue +
                "\\Data\".\r\n\r\nError 112: There is not enough space on the disk.");
  EXPECT_EQ(Scenario.Ui.Driver().MessageBoxes()[0].Flags & win::MB_ICONSTOP, win::MB_ICONSTOP);
  // The error itself went through the application's message box; the closing notice that the
  // installation is incomplete goes through the scenario's boxes. That is why each list holds
  // exactly one entry.
  ASSERT_EQ(Scenario.Boxes.Shown.size(), 1u);
  EXPECT_EQ(Scenario.Boxes.Shown[0].Text, Msg(TMessageId::InstallationIncomplete));
  EXPECT_EQ(Scenario.Boxes.Shown[0].Flags, win::MB_OK | win::MB_ICONSTOP);
  EXPECT_TRUE(ui::Application().Terminated());
  const installtest::TPrefixSnapshot after = installtest::TakePrefixSnapshot(Scenario.Prefix());
  EXPECT_TRUE(before == after) << installtest::SnapshotDifferences(before, after);
}

// Once the data file is saved the installation can be uninstalled in the normal way, so a late
// error still gives exit code 4 but leaves everything in place.
TEST_F(RunInstallationTest, AnErrorAfterTheLogWasSavedRollsNothingBack) {
  Scenario.Start(installtest::RepresentativePackage(Scenario));
  // The view fails only on the last status line, after the data file was saved.
  Scenario.View.OnStatus = [](const std::string& text) {
    // An ordinary C++ exception, not a failed system call, has to be caught and reported too.
    if (text.empty()) throw std::runtime_error("The page is gone");
  };
  EXPECT_EQ(Scenario.Install(), 4);
  ASSERT_EQ(Scenario.Ui.Driver().MessageBoxes().size(), 1u);
  // The thrown text has no full stop; the run adds it for display.
  EXPECT_EQ(Scenario.Ui.Driver().MessageBoxes()[0].Text, "The page is gone.");
  EXPECT_TRUE(fs::exists(Scenario.HostPath(startup::WizardDirValue + "\\unins000.dat")));
  EXPECT_TRUE(fs::exists(Scenario.HostPath(startup::WizardDirValue + "\\readme.txt")));
  // Without this check, a rollback that was started but left these two files would go unnoticed.
  EXPECT_FALSE(Scenario.View.RollbackShown);
}

TEST_F(RunInstallationTest, WithoutAnUninstallerNothingOfItIsWrittenAndTheLogStillRollsBack) {
  Scenario.Start(PackageWithoutUninstaller());
  EXPECT_EQ(Scenario.Install(), 0);
  const std::string app = startup::WizardDirValue;
  EXPECT_TRUE(fs::exists(Scenario.HostPath(app + "\\readme.txt")));
  // The program, its data file and its message file are all absent, although the run kept a log in
  // memory.
  for (const char* name : {"\\unins000.exe", "\\unins000.dat", "\\unins000.msg"})
    EXPECT_FALSE(fs::exists(Scenario.HostPath(app + name))) << name;
  // "<no key>" rather than "<no value>": the uninstall key itself must not have been created.
  EXPECT_EQ(RegString(win::HKEY_LOCAL_MACHINE, UninstallKeyPathFor("Rollback Test"), "DisplayName"), "<no key>");
  // A run with an uninstaller shows this status twice; here there is nothing to save.
  EXPECT_EQ(std::count(Scenario.View.Statuses.begin(), Scenario.View.Statuses.end(),
                       Msg(TMessageId::StatusSaveUninstall)),
            0);
}

// No data file is ever written for this package, so the rollback has to work from the log the run
// holds in memory. The prefix is prepared first, so the user's existing files, settings and shared
// count must survive as well.
TEST_F(RunInstallationTest, WithoutAnUninstallerACancelStillRollsBack) {
  Scenario.Start(PackageWithoutUninstaller());
  installtest::PrepareExistingState(Scenario);
  const installtest::TPrefixSnapshot before = installtest::TakePrefixSnapshot(Scenario.Prefix());
  // Cancelled while the registry entries are written, the last step.
  Scenario.View.OnStatus = [](const std::string& text) {
    // The status is set before the entries are written, so files, shortcuts and INI entries are
    // already in place when the request is made.
    if (text == Msg(TMessageId::StatusCreateRegistryEntries)) InstallCancelRequested = true;
  };
  EXPECT_EQ(Scenario.Install(), 5);
  const installtest::TPrefixSnapshot after = installtest::TakePrefixSnapshot(Scenario.Prefix());
  EXPECT_TRUE(before == after) << installtest::SnapshotDifferences(before, after);
}

// Refuses to create the application's uninstall key: a failure after the
// new uninstaller was put in place of the old one.
class TNoUninstallKeyHost final : public win::FaultInjectingHost {
 public:
  using win::FaultInjectingHost::FaultInjectingHost;
  win::LONG RegCreateKeyEx(win::HKEY key, const std::string& subKey, const std::string& className, win::DWORD options,
                           win::REGSAM desired, win::HKEY& result, win::DWORD* disposition) override {
    // Returns before the base class is reached, so no key is created. All other keys pass through,
    // and the run gets as far as registering the uninstaller.
    if (subKey.ends_with("_cv1")) return static_cast<win::LONG>(win::ERROR_ACCESS_DENIED);
    return win::FaultInjectingHost::RegCreateKeyEx(key, subKey, className, options, desired, result, disposition);
  }
};

// The new uninstaller has replaced the old one by the time the run fails, and the old program
// cannot be brought back. Deleting the new one would leave the earlier installation with a log but
// no program to read it, so the rollback must spare it.
TEST_F(RunInstallationTest, AnUninstallerAlreadyMovedOverTheOldOneIsNotDeletedByTheRollback) {
  Scenario.Start(installtest::RepresentativePackage(Scenario));
  const std::string app = startup::WizardDirValue;
  // An earlier installation of the application: its uninstaller and log.
  ASSERT_TRUE(win::CreateDirectory(app));
  installtest::WriteHostFile(Scenario.HostPath(app + "\\unins000.exe"), "MZ old uninstaller");
  {
    TSetupUninstallLog earlier;
    // The same AppId as the package's, so the run takes the existing log for one of its own
    // application and reuses the unins000 names.
    earlier.AppId = earlier.AppName = "Rollback Test";
    // Has the shape of a real opening record: three names and a time of 16 bytes, here all zero.
    earlier.Add(utInstallBegin, {"PC", "user", app, std::string(16, '\0')}, 0);
    earlier.Save(app + "\\unins000.dat", false, false);
  }
  // Read after saving and before the run, as the bytes the file must still have at the end.
  const std::string earlierLog = installtest::ReadHostFile(Scenario.HostPath(app + "\\unins000.dat"));
  // The inner call takes out the current host and hands over its ownership; the new host wraps it,
  // so the prefix and its contents stay the same. This is done after the earlier installation is
  // set up.
  win::InstallHost(std::make_unique<TNoUninstallKeyHost>(win::InstallHost(nullptr)));

  EXPECT_EQ(Scenario.Install(), 4);
  const std::string uninstaller = installtest::ReadHostFile(Scenario.HostPath(app + "\\unins000.exe"));
  // The new program is recognised by its first bytes; the old one begins with "MZ old".
  EXPECT_TRUE(uninstaller.starts_with("MZ uninstaller")) << uninstaller.substr(0, 20);
  // The failure comes before the new log is saved, so the earlier data file must be untouched.
  EXPECT_EQ(installtest::ReadHostFile(Scenario.HostPath(app + "\\unins000.dat")), earlierLog);
  // The rest of the run is still rolled back; only the uninstaller is exempt.
  EXPECT_FALSE(fs::exists(Scenario.HostPath(app + "\\readme.txt")));
}

}  // namespace
}  // namespace install
