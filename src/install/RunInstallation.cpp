// The installation driver: the steps in their order under one error guard,
// and the rollback after a failure.
#include "install/RunInstallation.h"

#include <array>
#include <exception>
#include <stdexcept>

#include "install/DeleteEntries.h"
#include "install/DirEntries.h"
#include "install/Files.h"
#include "install/IniEntries.h"
#include "install/InstallRun.h"
#include "install/RegisterFiles.h"
#include "install/RegistryEntries.h"
#include "install/Restart.h"
#include "install/Shortcuts.h"
#include "install/UninstallKey.h"
#include "install/Uninstaller.h"
#include "package/Messages.h"
#include "package/SetupData.h"
#include "startup/RunState.h"
#include "sysops/MsgBox.h"
#include "sysops/SystemNames.h"
#include "ui/Application.h"
#include "ui/WindowApi.h"
#include "uninstlog/UninstallRecords.h"
#include "win/Abort.h"
#include "win/Api.h"
#include "win/ShellNotify.h"

namespace install {

namespace {

using package::TMessageId;

// Applies the package's entry lists in a fixed order and takes the logged changes back if a step
// throws. One TInstallRun carries the state through the steps: they add undo records to its log
// and note in it which uninstaller files were written. InstallEntries ends by saving that log and
// setting InstallSucceeded. An exception goes to HandleInstallFailure, which reads that flag to
// decide whether RollBack runs, then terminates the application.
bool HeaderOption(package::TSetupHeaderOption option) { return package::SetupHeader.Options.Contains(option); }

// The 16 bytes of a SYSTEMTIME as Windows lays it out: eight 16-bit
// little-endian fields.
std::string LocalTimeBytes() {
  win::SYSTEMTIME time;
  win::GetLocalTime(time);
  const std::array<win::WORD, 8> fields = {time.wYear, time.wMonth,  time.wDayOfWeek, time.wDay,
                                          time.wHour, time.wMinute, time.wSecond,    time.wMilliseconds};
  std::string bytes;
  // Low byte first: the year 2024 is 0x07E8 and becomes E8 07. Zero bytes are normal in the
  // result, so it must be handled by its length and not as a C string.
  for (win::WORD field : fields) {
    bytes += static_cast<char>(field & 0xFF);
    bytes += static_cast<char>(field >> 8);
  }
  return bytes;
}

void ShowStatusMessage(TMessageId id) { ShowStatusLine(package::MessageTable[id]); }

// Fills in the log's identity and flags before the first record is added. The flags are combined
// with |=, so bits already set in the log stay.
void CreateLog(TInstallRun& run) {
  run.UninstLog.AppName = package::SetupHeader.AppName;
  run.UninstLog.AppId = package::SetupHeader.AppId;
  if (startup::IsAdmin) run.UninstLog.Flags |= uninstlog::ufInstalledByAdmin;
  if (package::SetupHeader.UninstallerStyle == 1) run.UninstLog.Flags |= uninstlog::ufStyle1;
  if (HeaderOption(package::shRestartAfterUninstall)) run.UninstLog.Flags |= uninstlog::ufRestartAfterUninstall;
}

// Steps 4 to 18: everything that is rolled back when it fails.
void InstallEntries(TInstallRun& run) {
  // The opening record names the computer, the user, the application folder and the start time.
  // The folder stays empty when the package creates none.
  run.UninstLog.Add(uninstlog::utInstallBegin,
                    {sysops::GetComputerNameString(), sysops::GetUserNameString(),
                     HeaderOption(package::shCreateAppFolder) ? startup::WizardDirValue : std::string(),
                     LocalTimeBytes()},
                    0);
  // Raises EAbort on a cancel request, as the other polling steps do, so it has to run inside the
  // error guard.
  DetermineRestartNeed();
  RunInstallDeletes();
  PollUserEvents();
  if (!package::SetupHeader.RunningMutexes.empty())
    run.UninstLog.Add(uninstlog::utAppMutex, {package::SetupHeader.RunningMutexes}, 0);
  if (HeaderOption(package::shRefreshAssociations)) run.UninstLog.Add(uninstlog::utFileAssocRefresh, {""}, 0);
  LogUninstallDeleteEntries(run);
  PollUserEvents();

  ShowStatusMessage(TMessageId::StatusCreateDirs);
  CreateDirEntries(run);
  PollUserEvents();
  if (HeaderOption(package::shMakeUninstaller)) {
    ShowStatusMessage(TMessageId::StatusSaveUninstall);
    ChooseUninstallFiles(run);
  }
  ShowStatusMessage(TMessageId::StatusExtractFiles);
  InstallAllFiles(run);
  PollUserEvents();
  if (startup::HasIcons) {
    ShowStatusMessage(TMessageId::StatusCreateIcons);
    CreateShortcutEntries(run);
    PollUserEvents();
  }
  if (!package::IniEntries.empty()) {
    ShowStatusMessage(TMessageId::StatusCreateIniEntries);
    WriteIniEntries(run);
    PollUserEvents();
  }
  if (!package::RegistryEntries.empty()) {
    ShowStatusMessage(TMessageId::StatusCreateRegistryEntries);
    WriteRegistryEntries(run);
    PollUserEvents();
  }
  // Tested at this point and not earlier, because the list belongs to the run and not to the
  // package data; it must be complete before it is worked through.
  if (!run.RegisterFilesList.empty()) {
    ShowStatusMessage(TMessageId::StatusRegisterFiles);
    RegisterQueuedFiles(run);
    PollUserEvents();
  }
  if (HeaderOption(package::shMakeUninstaller)) {
    ShowStatusMessage(TMessageId::StatusSaveUninstall);
    ReplaceUninstallExe(run);
    WriteUninstallMsgFile(run);
    if (HeaderOption(package::shWriteUninstallKey)) StoreUninstallKey(run);
    LogUninstallRunEntries(run);
    // Has to be the last record before Save; a record added afterwards would be missing from the
    // data file.
    run.UninstLog.Add(uninstlog::utInstallEnd, {LocalTimeBytes()}, 0);
    run.UninstLog.Save(run.UninstallDataFile, run.AppendUninstallData, HeaderOption(package::shRenameLogApp));
  }

  // NOTE: the data file is saved now; anything that fails from here on must
  // not take back what it describes.
  run.InstallSucceeded = true;
  ShowStatusLine("");
  // The records now belong to the saved file. An exception from here on still sets an exit code
  // and terminates, but InstallSucceeded keeps RollBack from running.
  run.UninstLog.Clear();
  if (HeaderOption(package::shRefreshAssociations))
    win::SHChangeNotify(win::SHCNE_ASSOCCHANGED, win::SHCNF_IDLIST, nullptr, nullptr);
  // Posted, not sent: the window takes its next step from the message queue, after this code has
  // returned.
  ui::PostMessage(startup::MainWindowHandle, WM_NextStep, 0, 0);
}

// An exception_ptr does not show its type, so the exception is thrown again and sorted by the
// handlers. Nothing leaves the function.
bool IsAbort(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const win::EAbort&) {
    return true;
  } catch (...) {
    return false;
  }
}

// The framework's exception box for whatever was thrown.
void ShowExceptionBox(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& exception) {
    ui::Application().ShowException(exception);
  } catch (...) {
    ui::Application().ShowException(std::runtime_error("Unknown exception"));
  }
}

void ShowRollbackStatus() {
  // A failing display must not keep the rollback from running.
  try {
    ShowStatusMessage(TMessageId::StatusRollback);
    if (TInstallProgressView* view = InstallProgressView()) view->ShowRollback();
  } catch (...) {
  }
}

// The uninstaller files go first, each under the run's own mark that it was written, then the log
// is undone. A file without its mark is left alone, since this run did not record writing it.
void RollBack(TInstallRun& run) {
  ShowRollbackStatus();
  if (!run.UninstallExeTempFile.empty()) win::DeleteFile(run.UninstallExeTempFile);
  if (run.UninstallerWritten == uwWrittenFinal) win::DeleteFile(startup::UninstallExeFilename);
  if (run.UninstallDataWritten) win::DeleteFile(run.UninstallDataFile);
  if (run.UninstallMsgWritten) win::DeleteFile(run.UninstallMsgFile);
  run.UninstLog.UndoRecords(false, {});
  // The user gets to see that the changes were taken back.
  if (TInstallProgressView* view = InstallProgressView(); view && view->Visible()) win::Sleep(1500);
}

// Abort is quiet and gives exit code 5; other errors are shown first and give 4. The code is set
// before any box opens, so trouble while showing the error does not change it.
void HandleInstallFailure(TInstallRun& run, const std::exception_ptr& error) {
  if (IsAbort(error)) {
    startup::SetupExitCode = 5;
  } else {
    startup::SetupExitCode = 4;
    // Whatever happens while telling the user, the rollback must follow.
    try {
      ShowExceptionBox(error);
      sysops::MsgBox(package::MessageTable[TMessageId::InstallationIncomplete], "", sysops::TMsgBoxType::mbError,
                     win::MB_OK);
    } catch (...) {
    }
  }
  if (!run.InstallSucceeded) {
    try {
      RollBack(run);
    } catch (...) {
      // An exception out of the rollback is shown here instead of replacing the failure being
      // handled.
      ShowExceptionBox(std::current_exception());
    }
  }
  ui::Application().Terminate();
}

}  // namespace

void RunInstallation() {
  // Windows does not remove a directory that is a process's current one. Moving to the system
  // directory keeps this process from holding on to a folder the installation may have to delete.
  win::SetCurrentDirectory(startup::WinSystemDir);
  ResetProgress();
  // Declared outside the try block, so that the handler rolls back with the same log and file
  // marks the steps filled in.
  TInstallRun run;
  CreateLog(run);
  try {
    InstallEntries(run);
  } catch (...) {
    HandleInstallFailure(run, std::current_exception());
  }
}

}  // namespace install
