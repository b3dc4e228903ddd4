// Creating directories for the installation and logging them.
#include "install/EnsureDirectory.h"

#include "win/ShellNotify.h"
#include "package/Messages.h"
#include "startup/RunState.h"
#include "startup/SetupErrors.h"
#include "sysops/FileHelpers.h"
#include "sysops/FileNames.h"
#include "sysops/PathHelpers.h"
#include "uninstlog/UninstallRecords.h"
#include "win/Api.h"
#include "win/SysErrorMessage.h"

namespace install {

namespace {

using package::TMessageId;

// Creates a directory by first calling itself for the parent, then records each new level for
// removal, either in the uninstall log or in the list for the end of the run. The recursion stops
// at a directory that exists or at a root, drive or empty name. Failures leave as ESetupError, and
// the levels made up to then stay logged for the rollback.
std::string FullPathName(const std::string& dir) {
  char buffer[win::MAX_PATH + 1];
  const win::DWORD length = win::GetFullPathName(dir, sizeof buffer, buffer);
  return length == 0 || length >= sizeof buffer ? dir : std::string(buffer, length);
}

[[noreturn]] void RaiseCreateDirFailed(const std::string& dir, win::DWORD error) {
  throw startup::ESetupError(package::FmtMsg(
      TMessageId::OperationFailedWithError,
      {package::FmtMsg1(TMessageId::CreateDirFailed, dir), std::to_string(error), win::SysErrorMessage(error)}));
}

}  // namespace

bool EnsureDirectory(TInstallRun& run, const std::string& dirName, TEnsureDirectoryFlags flags) {
  std::string dir = sysops::RemoveBackslash(dirName);
  if (dir.empty() || dir.back() == ':' || sysops::ExtractFilePath(dir) == dir) return false;

  bool created = false;
  if (sysops::DirExists(dir)) {
    if (!(flags & edLogIfExisted)) return false;
  } else {
    // Parents inherit every flag but edLogIfExisted. For C:\A\B\C with only C:\A present, B and C
    // are logged; with that flag passed down, C:\A would be logged for removal as well.
    EnsureDirectory(run, sysops::ExtractFilePath(dir), flags & ~edLogIfExisted);
    // The full path is what is logged: the rollback runs with another
    // current directory.
    dir = FullPathName(dir);
    if (!win::CreateDirectory(dir)) RaiseCreateDirFailed(dir, win::GetLastError());
    created = true;
    if (flags & edNotifyShell) {
      win::SHChangeNotify(win::SHCNE_MKDIR, win::SHCNF_PATHA, dir.c_str(), nullptr);
      const std::string parent = sysops::RemoveBackslashUnlessRoot(sysops::ExtractFilePath(dir));
      win::SHChangeNotify(win::SHCNE_UPDATEDIR, win::SHCNF_PATHA | win::SHCNF_FLUSH, parent.c_str(), nullptr);
    }
  }

  // Reached for a new directory, or an old one with edLogIfExisted. edRemoveAtEnd is tested first,
  // so it also wins over edNoLog.
  if (flags & edRemoveAtEnd)
    startup::DeleteDirsAtEnd.push_back(dir);
  else if (!(flags & edNoLog))
    run.UninstLog.Add(uninstlog::utRemoveDirOrFiles, {dir},
                      uninstlog::rdIsDir | (flags & edNotifyShell ? uninstlog::rdNotifyShell : 0));
  return created;
}

}  // namespace install
