// Shortcut entries: the .lnk made from the expanded fields, its folder
// logged by the group rule, the records that remove it, the options that
// skip or keep it, and errors that are shown while the next entry goes on.
#include "install/Shortcuts.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "InstallTestSupport.h"
#include "install/WizardChoices.h"
#include "package/SetupData.h"
#include "startup/Constants.h"
#include "startup/RunState.h"
#include "uninstlog/UninstallRecords.h"
#include "win/Abort.h"
#include "win/Api.h"

namespace install {
namespace {

using installtest::TRecordView;
using installtest::WriteHostFile;
using namespace uninstlog;
namespace fs = std::filesystem;

// Remembers every shortcut saved, as the shell received it.
class TLinkRecordingHost final : public win::FaultInjectingHost {
 public:
  using win::FaultInjectingHost::FaultInjectingHost;
  // Records every call before deciding how to carry it out, so a shortcut whose saving fails still
  // appears in Saved.
  win::HRESULT SaveShellLink(const win::SHELL_LINK& link, const std::string& fileName) override {
    Saved.push_back({link, fileName});
    // The ending is compared with case, and it is the target that counts, not the shortcut's own
    // name. Other targets go on to the base host, which writes a real .lnk file.
    if (!link.Path.ends_with(".com")) return win::FaultInjectingHost::SaveShellLink(link, fileName);
    // What the shell does for a DOS program: a program information file
    // instead of the shortcut, its "close on exit" flag set.
    std::string pif(369, '\0');
    // The flag starts out set so that clearing it can be seen. With a zero here, leaving the file
    // alone would pass for the case that expects 0x00.
    pif[99] = 0x10;
    // Swaps the last four characters, so the name must end in a dot and three letters:
    // "C:\App\Dos0.lnk" becomes "C:\App\Dos0.pif".
    const std::string pifName = fileName.substr(0, fileName.size() - 4) + ".pif";
    win::HANDLE file = win::CreateFile(pifName, win::GENERIC_WRITE, 0, win::CREATE_ALWAYS);
    win::DWORD written = 0;
    win::WriteFile(file, pif.data(), static_cast<win::DWORD>(pif.size()), &written);
    win::CloseHandle(file);
    return 0;
  }
  // In the order of the calls; the second half of each pair is the path the shortcut was saved
  // under.
  std::vector<std::pair<win::SHELL_LINK, std::string>> Saved;
};

package::TIconEntry IconEntry(const std::string& name, const std::string& target,
                              package::TIconOptions options = {}) {
  package::TIconEntry entry;
  entry.ShortcutName = name;
  entry.Filename = target;
  entry.Options = options;
  entry.ShowCmd = win::SW_SHOWNORMAL;
  return entry;
}

class ShortcutsTest : public installtest::TInstallTest {
 protected:
  void SetUp() override {
    // InstallHost(nullptr) hands back the host in use, and the recording host wraps it, so calls
    // it does not override still reach the test's prefix.
    auto host = std::make_unique<TLinkRecordingHost>(win::InstallHost(nullptr));
    // The plain pointer has to be taken before the move below, which leaves host empty.
    Links = host.get();
    win::InstallHost(std::move(host));
    startup::WizardDirValue = "C:\\App";
    startup::WizardGroupValue = "My App";
    ASSERT_TRUE(win::CreateDirectory("C:\\App"));
    WriteHostFile(HostPath("C:\\App\\app.exe"), "program");
    // Expanded by the engine itself, after the group's name is set, so the tests need not know
    // where the group folder lies.
    Group = startup::ExpandConstant("{group}");
  }
  // The file names shown as progress, in order. The step ends by showing an empty one.
  std::vector<std::string> FileNamesShown() const { return View.FileNames; }

  // Not owned: it points into the installed host and is valid only while that host stays
  // installed.
  TLinkRecordingHost* Links = nullptr;
  std::string Group;
};

// Each text field carries {app}, so a field that is passed on unexpanded shows up at once. The
// numbers must arrive unchanged.
TEST_F(ShortcutsTest, AShortcutIsMadeFromTheExpandedFieldsAndLoggedForRemoval) {
  package::TIconEntry entry = IconEntry("{app}\\Tools\\Run App", "{app}\\app.exe");
  entry.Parameters = "/x {app}";
  entry.WorkingDir = "{app}";
  entry.IconFilename = "{app}\\app.ico";
  entry.Comment = "Runs {app}";
  entry.IconIndex = 2;
  entry.ShowCmd = win::SW_SHOWMAXIMIZED;
  entry.HotKey = 0x0641;
  package::IconEntries = {entry};
  CreateShortcutEntries(Run);

  ASSERT_EQ(Links->Saved.size(), 1u);
  const win::SHELL_LINK& link = Links->Saved[0].first;
  // The entry's name has no extension; the engine adds ".lnk".
  EXPECT_EQ(Links->Saved[0].second, "C:\\App\\Tools\\Run App.lnk");
  EXPECT_EQ(link.Path, "C:\\App\\app.exe");
  EXPECT_EQ(link.Arguments, "/x C:\\App");
  EXPECT_EQ(link.WorkingDirectory, "C:\\App");
  EXPECT_EQ(link.IconLocation, "C:\\App\\app.ico");
  EXPECT_EQ(link.Description, "Runs C:\\App");
  EXPECT_EQ(link.IconIndex, 2);
  EXPECT_EQ(link.ShowCmd, win::SW_SHOWMAXIMIZED);
  EXPECT_EQ(link.Hotkey, 0x0641);
  // The explicit length is needed because the literal holds zero bytes; without it the expected
  // string would end after its first character.
  EXPECT_EQ(installtest::ReadHostFile(HostPath("C:\\App\\Tools\\Run App.lnk")).substr(0, 4),
            std::string("\x4C\0\0\0", 4));

  // {app} existed and is not the group: only the new folder is logged.
  EXPECT_EQ(Logged(),
            (std::vector<TRecordView>{{utRemoveDirOrFiles, {"C:\\App\\Tools"}, rdIsDir | rdNotifyShell},
                                      {utRemoveFile, {"C:\\App\\Tools\\Run App.lnk"}, rfNotifyShell},
                                      {utRemoveFile, {"C:\\App\\Tools\\Run App.pif"}, rfNotifyShell}}));
  // One entry that has been made is worth 1000 units of progress.
  EXPECT_EQ(ProgressDone, 1000u);
  EXPECT_EQ(FileNamesShown(), (std::vector<std::string>{"C:\\App\\Tools\\Run App.lnk", ""}));

  // app.exe was there before the step and has no record, so undoing must leave it while the logged
  // folder goes.
  Run.UninstLog.UndoRecords(false, {});
  EXPECT_FALSE(fs::exists(HostPath("C:\\App\\Tools")));
  EXPECT_TRUE(fs::exists(HostPath("C:\\App\\app.exe")));
}

// The group folder differs from {app} in the test above: it is logged even though it existed
// before the run. The record comes first, ahead of those of the shortcut.
TEST_F(ShortcutsTest, AnExistingGroupFolderIsLoggedForRemoval) {
  ASSERT_TRUE(win::CreateDirectory(Group));
  package::IconEntries = {IconEntry("{group}\\App", "{app}\\app.exe")};
  CreateShortcutEntries(Run);
  ASSERT_FALSE(Logged().empty());
  EXPECT_EQ(Logged().front(), (TRecordView{utRemoveDirOrFiles, {Group}, rdIsDir | rdNotifyShell}));
}

TEST_F(ShortcutsTest, KeepOnUninstallLogsNeitherTheShortcutNorItsFolder) {
  package::IconEntries = {IconEntry("{group}\\App", "{app}\\app.exe", {package::icKeepOnUninstall})};
  CreateShortcutEntries(Run);
  EXPECT_TRUE(fs::exists(HostPath(Group + "\\App.lnk")));
  EXPECT_TRUE(Logged().empty());
  // The option affects only the log; the entry still counts as done.
  EXPECT_EQ(ProgressDone, 1000u);
}

TEST_F(ShortcutsTest, EntriesThatDoNotApplyMakeNothing) {
  package::TIconEntry noTasks = IconEntry("{group}\\No Icons", "{app}\\app.exe");
  package::TIconEntry otherTask = IconEntry("{group}\\Other Task", "{app}\\app.exe");
  // No task is selected in this test, so an entry tied to one does not apply.
  otherTask.Tasks = "desktop";
  package::IconEntries = {noTasks, otherTask,
                          IconEntry("{group}\\Missing", "{app}\\missing.exe", {package::icOnlyIfTargetExists})};
  // This is what stops the first entry, which names no task and whose target exists. The other two
  // have reasons of their own: an unselected task and a missing target.
  startup::WizardNoIcons = true;
  CreateShortcutEntries(Run);
  EXPECT_TRUE(Links->Saved.empty());
  EXPECT_TRUE(Logged().empty());
  // Skipped entries add no progress, unlike those that are made.
  EXPECT_EQ(ProgressDone, 0u);
}

TEST_F(ShortcutsTest, AppPathsNameTheProgramWhenAsked) {
  win::HKEY key = 0;
  ASSERT_EQ(win::RegCreateKeyEx(win::HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\tool.exe",
                                0, "", 0, win::KEY_SET_VALUE, &key, nullptr),
            0);
  const char registered[] = "C:\\Tools\\tool.exe";
  // sizeof counts the terminating zero, which belongs to the data of a REG_SZ value.
  win::RegSetValueEx(key, "", 0, win::REG_SZ, reinterpret_cast<const win::BYTE*>(registered), sizeof registered);
  win::RegCloseKey(key);
  package::IconEntries = {IconEntry("{group}\\Tool", "tool.exe", {package::icLookupAppPaths}),
                          IconEntry("{group}\\Unknown", "unknown.exe", {package::icLookupAppPaths})};
  CreateShortcutEntries(Run);
  ASSERT_EQ(Links->Saved.size(), 2u);
  EXPECT_EQ(Links->Saved[0].first.Path, "C:\\Tools\\tool.exe");
  // A program without an App Paths key keeps the name the entry gave, and its shortcut is still
  // made.
  EXPECT_EQ(Links->Saved[1].first.Path, "unknown.exe");
}

TEST_F(ShortcutsTest, ADosProgramsInformationFileGetsTheCloseOnExitSetting) {
  struct Case {
    std::uint8_t CloseOnExit;
    char Flags;
  };
  // Only the value 2 clears the flag. For 0 and 1 the result is the same because the recording
  // host writes the file with the flag already set.
  for (const Case c : {Case{0, 0x10}, Case{1, 0x10}, Case{2, 0x00}}) {
    package::TIconEntry entry = IconEntry("{app}\\Dos" + std::to_string(c.CloseOnExit), "{app}\\dos.com");
    entry.CloseOnExit = c.CloseOnExit;
    package::IconEntries = {entry};
    CreateShortcutEntries(Run);
    const std::string pif = installtest::ReadHostFile(HostPath("C:\\App\\Dos" + std::to_string(c.CloseOnExit) + ".pif"));
    // The setting changes the file in place, so its size stays the same. The assertion also keeps
    // index 99 below within bounds.
    ASSERT_EQ(pif.size(), 369u);
    // Printed as an int, because a std::uint8_t would go to the stream as a character.
    EXPECT_EQ(pif[99], c.Flags) << int(c.CloseOnExit);
  }
}

TEST_F(ShortcutsTest, AnErrorIsShownAndTheNextEntryFollows) {
  package::IconEntries = {IconEntry("C:\\Fails\\A", "{app}\\app.exe"), IconEntry("{app}\\B", "{app}\\app.exe")};
  // Set after SetUp has made C:\App, so the failure meets the folder of the first entry. The
  // second entry goes into C:\App, which already exists.
  Links->FailCall(win::HostCall::CreateDirectory, 1, win::ERROR_ACCESS_DENIED);
  CreateShortcutEntries(Run);
  ASSERT_EQ(Ui.Driver().MessageBoxes().size(), 1u);
  EXPECT_EQ(Ui.Driver().MessageBoxes()[0].Text,
            "Setup could not create the folder \"C:\\Fails\".\r\n\r\nError 5: Access is denied.");
  EXPECT_TRUE(fs::exists(HostPath("C:\\App\\B.lnk")));
  // Two entries were tried, but the failed one adds nothing to the progress.
  EXPECT_EQ(ProgressDone, 1000u);
}

TEST_F(ShortcutsTest, ACancelRequestEndsTheStep) {
  package::IconEntries = {IconEntry("{app}\\A", "{app}\\app.exe"), IconEntry("{app}\\B", "{app}\\app.exe")};
  // The request stands before the step begins, yet the first shortcut is still made: it is noticed
  // between the first entry and the second.
  InstallCancelRequested = true;
  EXPECT_THROW(CreateShortcutEntries(Run), win::EAbort);
  EXPECT_EQ(Links->Saved.size(), 1u);
}

// A shortcut the run only replaced is not one it may take away again.
TEST_F(ShortcutsTest, AShortcutThatWasThereBeforeSurvivesTheRollback) {
  WriteHostFile(HostPath("C:\\App\\Old.lnk"), "old shortcut");
  package::IconEntries = {IconEntry("{app}\\Old", "{app}\\app.exe")};
  CreateShortcutEntries(Run);
  // Only the .lnk was there before, so only its record carries rfExistedBefore. The .pif record
  // has no such mark.
  EXPECT_EQ(Logged(), (std::vector<TRecordView>{{utRemoveFile, {"C:\\App\\Old.lnk"}, rfNotifyShell | rfExistedBefore},
                                                {utRemoveFile, {"C:\\App\\Old.pif"}, rfNotifyShell}}));
  Run.UninstLog.UndoRecords(false, {});
  EXPECT_TRUE(fs::exists(HostPath("C:\\App\\Old.lnk")));
}

}  // namespace
}  // namespace install
