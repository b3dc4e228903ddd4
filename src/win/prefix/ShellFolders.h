// The special folders of the shell (SHGetFolderPath) read from the registry's
// Shell Folders keys as Wine's shell reads them, with Wine's defaults; and the
// table of those folders that a fresh prefix writes.
#pragma once

#include <functional>
#include <span>
#include <string>

#include "win/Types.h"

namespace win::prefix {

class Registry;

enum class ShellFolderBase { Profile, ProgramData, Public, Windows };

// One value of the Explorer\Shell Folders and Explorer\User Shell Folders keys.
struct KnownShellFolder {
  const char* ValueName;
  bool Common;  // under HKLM (all users), else under HKCU
  ShellFolderBase Base;
  const char* RelativePath;  // below the base; empty for the base itself
  int Csidl;                 // -1 when no CSIDL names it
};

std::span<const KnownShellFolder> KnownShellFolders();
// The form User Shell Folders holds ("%USERPROFILE%\Desktop").
std::string UnexpandedPath(const KnownShellFolder& folder);
// The form Shell Folders holds ("C:\users\<user>\Desktop"); userName in the
// code page of the result.
std::string ExpandedPath(const KnownShellFolder& folder, const std::string& userName);

constexpr const char* ShellFoldersKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
constexpr const char* UserShellFoldersKey =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders";

class ShellFolders {
 public:
  // Windows paths in, Windows paths out. expandEnvironment works as
  // ExpandEnvironmentStrings; createDirectory as CreateDirectory (last error set on failure).
  using ExpandFunction = std::function<std::string(const std::string&)>;
  using DirectoryExistsFunction = std::function<bool(const std::string& path)>;
  using CreateDirectoryFunction = std::function<BOOL(const std::string& path)>;

  struct Places {
    std::string UserName;  // ANSI; the profile is C:\users\<UserName>
    std::string WindowsDirectory = "C:\\windows";
    std::string SystemDirectory = "C:\\windows\\system32";
    // A 32-bit process in a win64 prefix: its program files are the (x86) ones.
    bool Wow64 = true;
  };

  ShellFolders(Registry& registry, Places places, ExpandFunction expandEnvironment,
               DirectoryExistsFunction directoryExists, CreateDirectoryFunction createDirectory);
  ShellFolders(const ShellFolders&) = delete;
  ShellFolders& operator=(const ShellFolders&) = delete;

  // csidl may carry CSIDL_FLAG_CREATE; flags is SHGFP_TYPE_CURRENT or
  // SHGFP_TYPE_DEFAULT. The path has no trailing backslash (but for a drive
  // root). A missing folder without CSIDL_FLAG_CREATE gives
  // HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND); an unknown CSIDL E_INVALIDARG.
  HRESULT SHGetFolderPath(int csidl, DWORD flags, std::string& path);

 private:
  std::string CurrentPath(const KnownShellFolder& folder);
  std::string CurrentVersionPath(const char* valueName, const std::string& defaultPath);
  // The string value, expanded when it is REG_EXPAND_SZ; empty when missing.
  std::string ReadPath(HKEY root, const char* subKey, const char* valueName, REGSAM view);
  HRESULT CreatePath(const std::string& path);

  Registry& Registry_;
  Places Places_;
  ExpandFunction ExpandEnvironment;
  DirectoryExistsFunction DirectoryExists;
  CreateDirectoryFunction CreateDirectory_;
};

}  // namespace win::prefix
