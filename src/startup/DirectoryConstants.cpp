/*
 * Fills the shared directory variables in a fixed order, in which later values are built from
 * earlier ones and defaults stand in where the system gives nothing. IsNT must be known before
 * InitDirectoryConstants runs, since it picks the drive source, the command processor and the
 * registry key. The temporary directory is made midway, and the callback runs before the folder
 * lookups that follow it.
 */
#include "startup/DirectoryConstants.h"

#include "package/Messages.h"
#include "sysops/FileNames.h"
#include "startup/RunState.h"
#include "startup/SetupErrors.h"
#include "startup/ShellFolders.h"
#include "startup/UniqueName.h"
#include "sysops/EnvironmentHelpers.h"
#include "sysops/PathHelpers.h"
#include "sysops/RegistryHelpers.h"
#include "win/Api.h"
#include "win/SysErrorMessage.h"

namespace startup {

namespace {

void CreateTempDirectory() {
  const TUniqueName made = CreateUniqueName(sysops::GetTempDir(), ".tmp", TUniqueNameKind::PrivateDirectory);
  if (made.Created) {
    TempDir = made.Name;
    return;
  }
  // The error code is read first, before the calls that build the message can change it.
  const win::DWORD code = win::GetLastError();
  throw ESetupError(package::FmtMsg(
      package::TMessageId::OperationFailedWithError,
      {package::FmtMsg1(package::TMessageId::CreateDirFailed, made.Name), std::to_string(code),
       win::SysErrorMessage(code)}));
}

// REG_SZ or REG_EXPAND_SZ, as stored; empty when the key or value is missing.
std::string RegisteredValue(const std::string& subKey, const std::string& valueName) {
  std::string value;
  win::HKEY key = 0;
  if (win::RegOpenKeyEx(win::HKEY_LOCAL_MACHINE, subKey, 0, win::KEY_QUERY_VALUE, &key) !=
      static_cast<win::LONG>(win::ERROR_SUCCESS))
    return value;
  sysops::RegQueryStringValue(key, valueName, value);
  win::RegCloseKey(key);
  return value;
}

}  // namespace

void InitDirectoryConstants(const std::function<void()>& afterTempDirectory) {
  WinDir = sysops::GetWinDir();
  WinSystemDir = sysops::GetSystemDir();
  SystemDrive = IsNT ? sysops::GetEnv("SystemDrive") : std::string();
  // "C:\WINDOWS" gives "C:" with no backslash, so the default for {pf} below adds its own.
  if (SystemDrive.empty()) SystemDrive = sysops::ExtractFileDrive(WinDir);
  if (SystemDrive.empty()) SystemDrive = "C:";

  CreateTempDirectory();
  // TempDir is set by now, so the callback can put files there.
  if (afterTempDirectory) afterTempDirectory();

  ProgramFilesDir = sysops::ProgramFilesFolder();
  if (ProgramFilesDir.empty()) ProgramFilesDir = SystemDrive + "\\Program Files";
  CommonFilesDir = sysops::CommonFilesFolder();
  if (CommonFilesDir.empty()) CommonFilesDir = sysops::AddBackslash(ProgramFilesDir) + "Common Files";
  // ShellFolderConstant in Constants.cpp returns this value when its own lookup of the fonts
  // folder gives nothing.
  FontsFallbackDir = GetShellFolder(false, sfFonts, false);
  if (FontsFallbackDir.empty()) FontsFallbackDir = WinSystemDir;
  DAODir = sysops::AddBackslash(CommonFilesDir) + "Microsoft Shared\\DAO";
  CmdFilename = IsNT ? sysops::AddBackslash(WinSystemDir) + "cmd.exe" : sysops::AddBackslash(WinDir) + "COMMAND.COM";

  const std::string infoKey =
      IsNT ? "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion" : "Software\\Microsoft\\Windows\\CurrentVersion";
  SysUserInfoName = RegisteredValue(infoKey, "RegisteredOwner");
  SysUserInfoOrg = RegisteredValue(infoKey, "RegisteredOrganization");
}

}  // namespace startup
