// The process-wide run state.
#include "startup/RunState.h"

namespace startup {

// Must stay the only object behind the names below: they are references to its members, so a write
// through either is seen through both. A new field needs its member, its reference here and its
// extern declaration.
TRunState RunState;

// Bound to members of an object with static storage: constant-initialised,
// so usable from any other static initialiser.
bool& LoaderMode = RunState.LoaderMode;
// A window of another process, so it can vanish while the run still holds the value.
win::DWORD& LoaderWindow = RunState.LoaderWindow;
std::string& SourceExeFilename = RunState.SourceExeFilename;
std::string& SourceDir = RunState.SourceDir;
win::DWORD& SetupDataOffset = RunState.SetupDataOffset;
win::DWORD& FileDataOffset = RunState.FileDataOffset;
// Where the "param" constant begins its scan of the command line; parameters before it are not
// looked at.
int& FirstSwitchIndex = RunState.FirstSwitchIndex;
bool& CmdSilent = RunState.CmdSilent;
bool& CmdVerySilent = RunState.CmdVerySilent;
bool& CmdNoRestart = RunState.CmdNoRestart;
bool& CmdNoIcons = RunState.CmdNoIcons;
bool& CmdNoCancel = RunState.CmdNoCancel;
bool& CmdDetachedMsg = RunState.CmdDetachedMsg;
// LoadSettingsFile can overwrite this and several other switches after the command line set them.
std::string& CmdLang = RunState.CmdLang;
std::string& CmdDir = RunState.CmdDir;
std::string& CmdGroup = RunState.CmdGroup;
std::string& CmdLoadInf = RunState.CmdLoadInf;
std::string& CmdSaveInf = RunState.CmdSaveInf;
std::vector<std::string>& CmdComponents = RunState.CmdComponents;
win::DWORD& DebugWnd = RunState.DebugWnd;
// Windows 5.1 build 2600 is stored as 0x05010A28, so versions compare correctly as plain numbers.
std::uint32_t& WindowsVersion = RunState.WindowsVersion;
// Service pack 2.0 is stored as 0x0200.
std::uint16_t& NTServicePack = RunState.NTServicePack;
bool& IsNT = RunState.IsNT;
bool& IsWindows4OrLater = RunState.IsWindows4OrLater;
bool& IsAdmin = RunState.IsAdmin;
bool& IsPowerUserOrAdmin = RunState.IsPowerUserOrAdmin;
bool& NeedPassword = RunState.NeedPassword;
bool& LanguageDialogWanted = RunState.LanguageDialogWanted;
std::string& TempDir = RunState.TempDir;
std::string& UninstallKeyName = RunState.UninstallKeyName;
bool& HasCustomType = RunState.HasCustomType;
bool& HasComponents = RunState.HasComponents;
bool& HasTasks = RunState.HasTasks;
bool& HasIcons = RunState.HasIcons;
bool& HasIconsWithTasks = RunState.HasIconsWithTasks;
std::uint64_t& BaseSpaceNeeded = RunState.BaseSpaceNeeded;
std::vector<std::string>& DeleteFilesAtEnd = RunState.DeleteFilesAtEnd;
// Add a parent before its subdirectories: removal runs backwards, so the inner ones go first.
std::vector<std::string>& DeleteDirsAtEnd = RunState.DeleteDirsAtEnd;
std::string& WinDir = RunState.WinDir;
std::string& WinSystemDir = RunState.WinSystemDir;
std::string& SystemDrive = RunState.SystemDrive;
std::string& ProgramFilesDir = RunState.ProgramFilesDir;
std::string& CommonFilesDir = RunState.CommonFilesDir;
std::string& DAODir = RunState.DAODir;
std::string& CmdFilename = RunState.CmdFilename;
std::string& SysUserInfoName = RunState.SysUserInfoName;
std::string& SysUserInfoOrg = RunState.SysUserInfoOrg;
std::string& FontsFallbackDir = RunState.FontsFallbackDir;
TShellFolderCache& ShellFolderCache = RunState.ShellFolderCache;
// While true, the "code" constant raises an exception instead of calling the script.
bool& NoSideEffects = RunState.NoSideEffects;
// Also what SaveSettingsFile writes as "Dir", so it must hold the final choice by then.
std::string& WizardDirValue = RunState.WizardDirValue;
std::string& WizardGroupValue = RunState.WizardGroupValue;
bool& WizardNoIcons = RunState.WizardNoIcons;
std::vector<std::string>& WizardComponents = RunState.WizardComponents;
std::string& UserInfoName = RunState.UserInfoName;
std::string& UserInfoOrg = RunState.UserInfoOrg;
std::string& UninstallExeFilename = RunState.UninstallExeFilename;
win::DWORD& MainWindowHandle = RunState.MainWindowHandle;
win::DWORD& WizardWindowHandle = RunState.WizardWindowHandle;
bool& RestartNeeded = RunState.RestartNeeded;
bool& RestartSystem = RunState.RestartSystem;
int& SetupExitCode = RunState.SetupExitCode;
win::HMODULE& Shell32Module = RunState.Shell32Module;
win::HMODULE& ShellFolderModule = RunState.ShellFolderModule;
// Points into ShellFolderModule and must not be called once that library is freed.
win::SHGetFolderPathAProc& SHGetFolderPathFunc = RunState.SHGetFolderPathFunc;
win::HMODULE& BzipModule = RunState.BzipModule;
// Owns the runner; replacing or resetting it destroys the script object.
std::unique_ptr<TCodeRunner>& ScriptRunner = RunState.ScriptRunner;

// Assigns into the existing object instead of making another, which keeps the references above
// valid. The old script runner is destroyed by the assignment.
void ResetRunState() { RunState = TRunState{}; }

}  // namespace startup
