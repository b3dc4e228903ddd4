// The uninstaller's files: choosing the number, replacing an old program,
// the messages file, and the uninstall-run records.
#include "install/Uninstaller.h"

#include <array>
#include <cstdio>

#include "install/EnsureDirectory.h"
#include "install/FilesWholeFile.h"
#include "install/UninstallerMessages.h"
#include "install/WizardChoices.h"
#include "package/Messages.h"
#include "package/SetupData.h"
#include "startup/Constants.h"
#include "startup/RunState.h"
#include "startup/SetupErrors.h"
#include "sysops/FileHelpers.h"
#include "sysops/MsgBox.h"
#include "sysops/OperationErrors.h"
#include "sysops/PathHelpers.h"
#include "sysops/StringHelpers.h"
#include "uninstlog/UninstallRecords.h"
#include "win/Abort.h"
#include "win/Api.h"
#include "win/SysErrorMessage.h"

namespace install {

namespace {

using package::TMessageId;

constexpr int UninstallerNumbers = 1000;

std::string UninstallerBaseName(const std::string& dir, int number) {
  char base[16];
  std::snprintf(base, sizeof base, "unins%.3d", number);
  return sysops::AddBackslash(dir) + base;
}

// Sets all three names from one base, so program, log and messages file can't end up with
// different numbers.
void SetUninstallerNames(TInstallRun& run, const std::string& dir, int number) {
  const std::string base = UninstallerBaseName(dir, number);
  startup::UninstallExeFilename = base + ".exe";
  run.UninstallDataFile = base + ".dat";
  run.UninstallMsgFile = base + ".msg";
}

// Compares against the ASCII range directly, so the result doesn't depend on the locale and a
// negative char is simply no digit.
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// "unins" (any case), three digits, a dot: the number the name occupies.
int UninstallerNumberOf(const std::string& name) {
  // The length test comes first because name[8] is read below; the shortest match, such as
  // "unins000.", has nine characters. A fourth digit, as in "unins0001.exe", stands where the dot
  // must be and gives -1.
  if (name.size() <= 8 || !sysops::SameText(name.substr(0, 5), "unins") || !IsDigit(name[5]) || !IsDigit(name[6]) ||
      !IsDigit(name[7]) || name[8] != '.')
    return -1;
  // For "unins042.dat" this is 0 * 100 + 4 * 10 + 2 = 42; three digits can't exceed 999, so the
  // result always fits the array of used numbers.
  return (name[5] - '0') * 100 + (name[6] - '0') * 10 + (name[7] - '0');
}

// Marks a number as used whatever the extension, so a lone unins003.exe keeps 3 from being handed
// out as new. The wildcard also matches names without digits, which UninstallerNumberOf sorts out.
std::array<bool, UninstallerNumbers> UsedUninstallerNumbers(const std::string& dir) {
  std::array<bool, UninstallerNumbers> used{};
  win::WIN32_FIND_DATA found;
  const win::HANDLE search = win::FindFirstFile(sysops::AddBackslash(dir) + "unins???.*", found);
  // A search that can't start leaves every number free; ChooseUninstallFiles still can't take over
  // an existing data file, since it creates with CREATE_NEW.
  if (search == win::INVALID_HANDLE_VALUE) return used;
  do {
    const int number = UninstallerNumberOf(found.cFileName);
    if (number >= 0) used[static_cast<std::size_t>(number)] = true;
  } while (win::FindNextFile(search, found));
  win::FindClose(search);
  return used;
}

// The replace-error box of the uninstaller; anything but Retry aborts.
void RetryOrAbort(const std::string& uninstallExe, TMessageId what, win::DWORD error) {
  const std::string text = uninstallExe + "\r\n\r\n" + package::MessageTable[what] + "\r\n\r\n" +
                           std::to_string(error) + " - " + sysops::AddPeriod(win::SysErrorMessage(error));
  // Returning means Retry, so callers loop around the failed operation; Abort leaves by an
  // exception.
  if (sysops::MsgBox(text, "", sysops::TMsgBoxType::mbError, win::MB_RETRYCANCEL) != win::IDRETRY) win::Abort();
}

}  // namespace

void ChooseUninstallFiles(TInstallRun& run) {
  const std::string dir = startup::ExpandConstant(package::SetupHeader.UninstallDir);
  // The folder has to exist before the search and before a data file can be created in it.
  EnsureDirectory(run, dir, 0);
  std::array<bool, UninstallerNumbers> used = UsedUninstallerNumbers(dir);

  // Looks for the lowest number whose data file belongs to this AppId. Numbers without any file
  // are skipped without touching the disk again.
  if (package::SetupHeader.LogAppendMode != package::laNewLog) {
    for (int number = 0; number < UninstallerNumbers; ++number) {
      if (!used[static_cast<std::size_t>(number)]) continue;
      const std::string dataFile = UninstallerBaseName(dir, number) + ".dat";
      // The number may be in use only through an .exe or .msg, so the data file's existence is
      // checked before its content.
      if (sysops::FileExists(dataFile) && uninstlog::LogBelongsToApp(dataFile, package::SetupHeader.AppId)) {
        SetUninstallerNames(run, dir, number);
        // Any other mode that gets here reuses the number but leaves the append flag as it was.
        if (package::SetupHeader.LogAppendMode == package::laAppend) run.AppendUninstallData = true;
        return;
      }
    }
  }

  // The data file is taken by creating it; a number another process took
  // since the search is passed over like one in use.
  for (int number = 0; number < UninstallerNumbers; ++number) {
    if (used[static_cast<std::size_t>(number)]) continue;
    const std::string dataFile = UninstallerBaseName(dir, number) + ".dat";
    // CREATE_NEW tests and creates in one step, so two installations running at once can't both
    // get the same number.
    const win::HANDLE file = win::CreateFile(dataFile, win::GENERIC_WRITE, 0, win::CREATE_NEW);
    if (file == win::INVALID_HANDLE_VALUE) {
      const win::DWORD error = win::GetLastError();
      // Only a name collision moves on to the next number. Another error, such as denied access,
      // would likely repeat for each number and is raised at once.
      if (error == win::ERROR_FILE_EXISTS || error == win::ERROR_ALREADY_EXISTS) continue;
      sysops::RaiseFunctionFailedError("CreateFile", error);
    }
    // The empty file stays behind and holds the number until the log is saved.
    win::CloseHandle(file);
    SetUninstallerNames(run, dir, number);
    // Set only where this run created the data file; the reuse path above returns without it.
    run.UninstallDataWritten = true;
    return;
  }
  throw startup::ESetupError(package::FmtMsg1(TMessageId::NoUniqueName, dir));
}

// Does nothing unless a new program is waiting under a temporary name. The old file is deleted
// first because MoveFile doesn't overwrite an existing target.
void ReplaceUninstallExe(TInstallRun& run) {
  if (run.UninstallExeTempFile.empty()) return;
  const std::string& uninstallExe = startup::UninstallExeFilename;
  // NOTE: an old program that is gone already counts as deleted; asking to
  // retry could never succeed.
  while (!win::DeleteFile(uninstallExe) && win::GetLastError() != win::ERROR_FILE_NOT_FOUND)
    RetryOrAbort(uninstallExe, TMessageId::OperationDeleteTarget, win::GetLastError());
  while (!win::MoveFile(run.UninstallExeTempFile, uninstallExe))
    RetryOrAbort(uninstallExe, TMessageId::OperationRenameTemp, win::GetLastError());
  // Cleared only after the move succeeded, so a second call returns at once, while an abort keeps
  // the temporary name.
  run.UninstallExeTempFile.clear();
}

void WriteUninstallMsgFile(TInstallRun& run) {
  if (run.UninstallerWritten == uwNotWritten || !startup::CmdDetachedMsg) return;
  // A messages file of an earlier installation is rewritten, not made: a
  // rollback must not delete what its uninstaller needs.
  const bool existed = sysops::FileExists(run.UninstallMsgFile);
  WriteWholeFile(run.UninstallMsgFile, UninstallerMessages());
  if (!existed) run.UninstallMsgWritten = true;
}

// Walks the entries backwards: A, B, C enter the log as C, B, A. Entries that don't fit the
// wizard's choices are left out.
void LogUninstallRunEntries(TInstallRun& run) {
  for (auto entry = package::UninstallRunEntries.rbegin(); entry != package::UninstallRunEntries.rend(); ++entry) {
    if (!ShouldProcessEntry(*entry)) continue;
    // Each record starts without flags; a wait mode or show command not tested below adds none. An
    // entry with rwNoWait and SW_HIDE, for example, gets rpDontWait and rpHidden.
    std::uint32_t flags = 0;
    if (entry->Wait == package::rwNoWait) flags |= uninstlog::rpDontWait;
    if (entry->Wait == package::rwUntilIdle) flags |= uninstlog::rpWaitUntilIdle;
    if (entry->Options.Contains(package::ruShellExec)) flags |= uninstlog::rpShellExec;
    if (entry->Options.Contains(package::ruSkipIfMissing)) flags |= uninstlog::rpSkipIfMissing;
    switch (entry->ShowCmd) {
      case win::SW_HIDE:
        flags |= uninstlog::rpHidden;
        break;
      case win::SW_SHOWMAXIMIZED:
        flags |= uninstlog::rpShowMaximized;
        break;
      case win::SW_SHOWMINNOACTIVE:
        flags |= uninstlog::rpShowMinimized;
        break;
      default:
        break;
    }
    // Constants are expanded now, so the record keeps the values of this installation.
    run.UninstLog.Add(uninstlog::utRunProgram,
                      {startup::ExpandConstant(entry->Filename), startup::ExpandConstant(entry->Parameters),
                       startup::ExpandConstant(entry->WorkingDir), startup::ExpandConstant(entry->RunOnceKey)},
                      flags);
  }
}

}  // namespace install
