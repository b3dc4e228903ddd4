// The process-wide values of a run that start-up sets and everyone reads:
// the command line and its switches, the rights, the temporary directory,
// the directory constants, the values the constants read that later steps
// set, the libraries start-up loads and the script runner. One object holds
// them all; the plain names refer into it, so ResetRunState() resets every
// one of them (tests).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "startup/CodeRunner.h"
#include "win/Modules.h"
#include "win/Types.h"

namespace startup {

// The shell folders known so far: row 0 the current user's, row 1 all
// users'; an entry is used once Known is set.
constexpr std::size_t ShellFolderCount = 11;
struct TShellFolderCacheEntry {
  std::string Path;
  bool Known = false;
};
using TShellFolderCache = std::array<std::array<TShellFolderCacheEntry, ShellFolderCount>, 2>;

struct TRunState {
  // The command line (Part of start-up that reads it)
  bool LoaderMode = false;
  win::DWORD LoaderWindow = 0;
  std::string SourceExeFilename;  // {srcexe}
  std::string SourceDir;          // {src}
  win::DWORD SetupDataOffset = 0;
  win::DWORD FileDataOffset = 0;  // 0: the file data is in slice files
  int FirstSwitchIndex = 1;
  bool CmdSilent = false;
  bool CmdVerySilent = false;
  bool CmdNoRestart = false;
  bool CmdNoIcons = false;
  bool CmdNoCancel = false;
  bool CmdDetachedMsg = false;
  std::string CmdLang;
  std::string CmdDir;
  std::string CmdGroup;
  std::string CmdLoadInf;
  std::string CmdSaveInf;
  std::vector<std::string> CmdComponents;
  win::DWORD DebugWnd = 0;  // the debugger window of "/DEBUGWND=", 0 without one

  // The running Windows, read when the run starts
  std::uint32_t WindowsVersion = 0;  // (major << 24) | (minor << 16) | (build & 0xFFFF)
  std::uint16_t NTServicePack = 0;   // (major << 8) | minor
  bool IsNT = false;
  bool IsWindows4OrLater = false;

  // Start-up
  bool IsAdmin = false;
  bool IsPowerUserOrAdmin = false;
  bool NeedPassword = false;
  bool LanguageDialogWanted = false;
  std::string TempDir;  // {tmp}; empty until created
  std::string UninstallKeyName;
  bool HasCustomType = false;
  bool HasComponents = false;
  bool HasTasks = false;
  bool HasIcons = false;
  bool HasIconsWithTasks = false;
  std::uint64_t BaseSpaceNeeded = 0;
  // Emptied by ShutdownSetup: files deleted in order, directories removed
  // from the last to the first.
  std::vector<std::string> DeleteFilesAtEnd;
  std::vector<std::string> DeleteDirsAtEnd;

  // The directory constants, computed once at start-up
  std::string WinDir;            // {win}
  std::string WinSystemDir;      // {sys}
  std::string SystemDrive;       // {sd}
  std::string ProgramFilesDir;   // {pf}
  std::string CommonFilesDir;    // {cf}
  std::string DAODir;            // {dao}
  std::string CmdFilename;       // {cmd}
  std::string SysUserInfoName;   // {sysuserinfoname}
  std::string SysUserInfoOrg;    // {sysuserinfoorg}
  std::string FontsFallbackDir;  // {fonts} when the system reports no fonts folder
  TShellFolderCache ShellFolderCache;
  // Set while the script debugger asks for a constant: no folder is created
  // and no script code runs.
  bool NoSideEffects = false;

  // What the wizard and the installation set as they go, and the constants
  // read at every expansion
  std::string WizardDirValue;    // {app}
  std::string WizardGroupValue;  // {groupname}
  bool WizardNoIcons = false;
  std::vector<std::string> WizardComponents;
  std::string UserInfoName;          // {userinfoname}
  std::string UserInfoOrg;           // {userinfoorg}
  std::string UninstallExeFilename;  // {uninstallexe}
  win::DWORD MainWindowHandle = 0;   // {hwnd}; 0 while there is no window
  win::DWORD WizardWindowHandle = 0; // {wizardhwnd}
  bool RestartNeeded = false;
  bool RestartSystem = false;
  int SetupExitCode = 0;

  // The libraries start-up loads, freed by ShutdownSetup
  win::HMODULE Shell32Module = 0;
  win::HMODULE ShellFolderModule = 0;
  win::SHGetFolderPathAProc SHGetFolderPathFunc = nullptr;  // from ShellFolderModule
  win::HMODULE BzipModule = 0;

  // The package's script; null when it has none (or no script layer runs it)
  std::unique_ptr<TCodeRunner> ScriptRunner;
};

extern TRunState RunState;

extern bool& LoaderMode;
extern win::DWORD& LoaderWindow;
extern std::string& SourceExeFilename;
extern std::string& SourceDir;
extern win::DWORD& SetupDataOffset;
extern win::DWORD& FileDataOffset;
extern int& FirstSwitchIndex;
extern bool& CmdSilent;
extern bool& CmdVerySilent;
extern bool& CmdNoRestart;
extern bool& CmdNoIcons;
extern bool& CmdNoCancel;
extern bool& CmdDetachedMsg;
extern std::string& CmdLang;
extern std::string& CmdDir;
extern std::string& CmdGroup;
extern std::string& CmdLoadInf;
extern std::string& CmdSaveInf;
extern std::vector<std::string>& CmdComponents;
extern win::DWORD& DebugWnd;
extern std::uint32_t& WindowsVersion;
extern std::uint16_t& NTServicePack;
extern bool& IsNT;
extern bool& IsWindows4OrLater;
extern bool& IsAdmin;
extern bool& IsPowerUserOrAdmin;
extern bool& NeedPassword;
extern bool& LanguageDialogWanted;
extern std::string& TempDir;
extern std::string& UninstallKeyName;
extern bool& HasCustomType;
extern bool& HasComponents;
extern bool& HasTasks;
extern bool& HasIcons;
extern bool& HasIconsWithTasks;
extern std::uint64_t& BaseSpaceNeeded;
extern std::vector<std::string>& DeleteFilesAtEnd;
extern std::vector<std::string>& DeleteDirsAtEnd;
extern std::string& WinDir;
extern std::string& WinSystemDir;
extern std::string& SystemDrive;
extern std::string& ProgramFilesDir;
extern std::string& CommonFilesDir;
extern std::string& DAODir;
extern std::string& CmdFilename;
extern std::string& SysUserInfoName;
extern std::string& SysUserInfoOrg;
extern std::string& FontsFallbackDir;
extern TShellFolderCache& ShellFolderCache;
extern bool& NoSideEffects;
extern std::string& WizardDirValue;
extern std::string& WizardGroupValue;
extern bool& WizardNoIcons;
extern std::vector<std::string>& WizardComponents;
extern std::string& UserInfoName;
extern std::string& UserInfoOrg;
extern std::string& UninstallExeFilename;
extern win::DWORD& MainWindowHandle;
extern win::DWORD& WizardWindowHandle;
extern bool& RestartNeeded;
extern bool& RestartSystem;
extern int& SetupExitCode;
extern win::HMODULE& Shell32Module;
extern win::HMODULE& ShellFolderModule;
extern win::SHGetFolderPathAProc& SHGetFolderPathFunc;
extern win::HMODULE& BzipModule;
extern std::unique_ptr<TCodeRunner>& ScriptRunner;

// Everything back to the values of a new process. Libraries still loaded
// are forgotten, not freed: ShutdownSetup frees them.
void ResetRunState();

}  // namespace startup
