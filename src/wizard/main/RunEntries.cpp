// The run entries: those run when the installation is done (with their
// status texts, the wizard hidden when they ask), those the user checked on
// the Finished page, and how one entry is started.
#include <exception>
#include <optional>
#include <string>

#include "install/WizardChoices.h"
#include "package/Messages.h"
#include "package/SetupData.h"
#include "startup/Constants.h"
#include "startup/EntryConditions.h"
#include "startup/RunState.h"
#include "sysops/FileHelpers.h"
#include "sysops/InstExec.h"
#include "sysops/MsgBox.h"
#include "sysops/PendingRenames.h"
#include "ui/Application.h"
#include "ui/WindowApi.h"
#include "win/Constants.h"
#include "win/SysErrorMessage.h"
#include "wizard/main/Main.h"
#include "wizard/pages/RunList.h"

namespace wizard {

using namespace ui;
using package::TMessageId;

namespace {

void ShowStartFailure(const std::string& file, const std::string& reason) {
  sysops::MsgBox(package::FmtMsg1(TMessageId::RunEntryStartFailed, file) + "\r\n\r\n" + reason, "",
                 sysops::TMsgBoxType::mbError, win::MB_OK);
}

// A status text that cannot be expanded is reported and replaced by the general one, so a mistake
// in it does not keep the entry itself from running.
std::string RunStatusText(const package::TRunEntry& entry) {
  std::string text;
  try {
    text = startup::ExpandConstant(entry.StatusText);
  } catch (...) {
    Application().HandleException(std::current_exception());
    text.clear();
  }
  return text.empty() ? package::MessageTable[TMessageId::StatusRunPrograms] : text;
}

// The last window the user worked in comes back to the front.
void BringLastActivePopupToFront() {
  // GetActiveWindow knows only the windows of the calling thread, so another program's window is
  // never picked here. The application's own window and hidden or disabled ones are passed over.
  const HWND popup = GetActiveWindow();
  if (popup != 0 && popup != Application().Handle() && IsWindowVisible(popup) && IsWindowEnabled(popup))
    SetForegroundWindow(popup);
}

}  // namespace

// Runs the entries that are not left to the Finished page, in package order. It is called on
// leaving StepInstalling, so a restart it finds necessary is known before the after-install page
// is prepared.
void TMainForm::ExecuteRunList() {
  if (package::RunEntries.empty()) return;
  std::optional<sysops::TPendingRenameSnapshot> before;
  // The snapshot is taken only when its result can matter: the package asks for the check and no
  // restart is due yet. The cleanup compares it with a second one, and any difference sets
  // RestartNeeded.
  if (package::SetupHeader.Options.Contains(package::shRunMayNeedRestart) && !startup::RestartNeeded)
    before = sysops::TakePendingRenameSnapshot();
  TWizardForm& wizard = *WizardForm;
  // Messages are still processed while an entry runs, so the wizard must be disabled or the user
  // could work in it meanwhile.
  EnableWindow(wizard.Handle(), FALSE);
  // Shared by the normal and the failing path, so that an exception from an entry cannot leave the
  // wizard disabled or hidden. The pending renames are compared in both cases, because entries
  // that ran before the failure may have added some.
  auto cleanUp = [&] {
    RunningRunEntries = false;
    wizard.CancelButton.SetEnabled(true);
    EnableWindow(wizard.Handle(), TRUE);
    if (WizardHiddenByRun) {
      WizardHiddenByRun = false;
      UpdateWizardVisibility();
    }
    if (before && !sysops::SamePendingRenameSnapshot(*before, sysops::TakePendingRenameSnapshot()))
      startup::RestartNeeded = true;
  };
  try {
    RunningRunEntries = true;
    wizard.CancelButton.SetEnabled(false);
    for (const package::TRunEntry& entry : package::RunEntries) {
      if (entry.Options.Contains(package::ruOnFinishedPage)) continue;
      if (!startup::RunEntryApplies(&startup::WizardComponents, &install::WizardTasks, entry)) continue;
      PrepareRunEntry(entry);
      ExecuteRunEntry(entry);
    }
  } catch (...) {
    cleanUp();
    throw;
  }
  cleanUp();
  BringLastActivePopupToFront();
}

// Changes the visibility only where the wish differs from the present state. With entries that ask
// for hidden, hidden and shown, the wizard disappears at the first, is left alone at the second
// and returns at the third. A wizard that was not visible to begin with never sets
// WizardHiddenByRun, so it is not brought up by a later entry.
void TMainForm::PrepareRunEntry(const package::TRunEntry& entry) {
  TWizardForm& wizard = *WizardForm;
  wizard.StatusLabel.SetCaption(RunStatusText(entry));
  // Paints the label now, since starting the entry may keep the message loop from doing it.
  wizard.StatusLabel.Update();
  const bool hide = entry.Options.Contains(package::ruWizardHidden);
  if (hide && wizard.Visible() && !WizardHiddenByRun) {
    WizardHiddenByRun = true;
    UpdateWizardVisibility();
  } else if (!hide && WizardHiddenByRun) {
    WizardHiddenByRun = false;
    UpdateWizardVisibility();
  }
}

void TMainForm::RunPostInstallEntries() {
  // Clears RunningRunEntries on every way out, including an exception from an entry.
  struct TRunningFlag {
    bool& Flag;
    explicit TRunningFlag(bool& flag) : Flag(flag) { Flag = true; }
    ~TRunningFlag() { Flag = false; }
  } running(RunningRunEntries);
  controls::TNewCheckListBox& runList = WizardForm->RunList;
  for (int item = 0; item < runList.Items().Count(); ++item) {
    if (!runList.Checked(item)) continue;
    // A list position is not an index into RunEntries, as the list holds only some of them;
    // RunEntryIndexOf gives the index, and at() throws if it is out of range.
    ExecuteRunEntry(package::RunEntries.at(static_cast<std::size_t>(RunEntryIndexOf(runList, item))));
  }
}

// Starts the entry as a process or, with ruShellExec, through the shell. A failed start is shown
// in a message box and not thrown, so the callers go on with the next entry; an exception from
// expanding a constant does reach them.
void TMainForm::ExecuteRunEntry(const package::TRunEntry& entry) {
  const std::string file = startup::ExpandConstant(entry.Filename);
  const bool skipIfMissing = entry.Options.Contains(package::ruSkipIfMissing);
  if (!entry.Options.Contains(package::ruShellExec)) {
    if (skipIfMissing && !sysops::FileExists(file)) return;
    win::DWORD resultCode = 0;
    // The entry's Wait becomes two flags, both false when it asks for neither kind of waiting. The
    // callback keeps the windows of the run alive meanwhile, and on failure resultCode supplies
    // the error number and text for the message.
    if (!sysops::InstExec(file, startup::ExpandConstant(entry.Parameters), startup::ExpandConstant(entry.WorkingDir),
                          entry.Wait == package::rwUntilTerminated, entry.Wait == package::rwUntilIdle, entry.ShowCmd,
                          [] { Application().ProcessMessages(); }, resultCode))
      ShowStartFailure(file, package::FmtMsg(TMessageId::FunctionFailed,
                                             {"CreateProcess", std::to_string(resultCode),
                                              win::SysErrorMessage(resultCode)}));
  } else {
    // Folders count as present here, unlike for a process above, because the shell can open a
    // folder too.
    if (skipIfMissing && !sysops::FileOrDirExists(file)) return;
    win::DWORD errorCode = 0;
    // No wait flags are passed on this path, so the entry's Wait has no effect with ruShellExec.
    if (!sysops::InstShellExec(file, startup::ExpandConstant(entry.Parameters),
                               startup::ExpandConstant(entry.WorkingDir), entry.ShowCmd, errorCode))
      ShowStartFailure(file,
                       package::FmtMsg(TMessageId::FunctionFailedWithCode, {"ShellExecute", std::to_string(errorCode)}));
  }
}

}  // namespace wizard
