// A host for the tests that need no prefix: every call fails as not
// implemented, except the few facts a test sets (code page, version, command
// line, environment, rights, a handful of directory and registry answers).
// Installed for the lifetime of a StubHostScope.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "win/Api.h"

namespace sysopstest {

// A test sets the public fields, runs the code under test and then reads Calls, Started and
// ErrorModesSeen. Calls holds only the methods that push to it, in the order they ran, so it can
// prove an order of steps but not that some other method went unused. BOOL and handle methods fail
// through Fail, which sets the last error; registry, security and HRESULT methods return their
// error code directly.
class StubHost : public win::Host {
 public:
  // The facts tests set.
  win::UINT Acp = 1252;
  // NT 5.1 is Windows XP. Resetting the optional makes GetVersionEx fail.
  std::optional<win::OSVERSIONINFOEX> Version = NtVersion(5, 1);
  std::string CommandLine;
  std::map<std::string, std::string> Environment;
  std::string WindowsDirectory = "C:\\windows";
  std::string SystemDirectory = "C:\\windows\\system32";
  // Long path to short path. Lookups here and in Attributes are exact, so case and slashes must
  // match what the code under test passes.
  std::map<std::string, std::string> ShortPaths;
  std::map<std::string, win::DWORD> Attributes;
  // CheckTokenMembership: absent = the call fails.
  std::map<std::string, win::BOOL> Memberships;
  // Without a value GetTokenGroups fails; an empty vector is a successful answer with no groups.
  std::optional<std::vector<win::SID_AND_ATTRIBUTES>> TokenGroups;
  // Registry answers for any key: the values RegQueryValueEx finds and the
  // names RegEnumValue lists, in order.
  std::vector<std::string> QueryableValues;
  // Kept apart from QueryableValues, so a test can list a value that cannot be queried, or the
  // reverse.
  std::vector<std::string> ListedValues;
  // CreateProcess starts a process that ends with ProcessExitCode after
  // WaitsUntilExit waits, or fails with StartError when that is set.
  win::DWORD StartError = 0;
  win::DWORD ProcessExitCode = 0;
  // Counted down by WaitForMultipleObjects. With 2, two waits time out and the third reports the
  // exit; until then GetExitCodeProcess answers STILL_ACTIVE.
  int WaitsUntilExit = 0;
  struct StartedProcess {
    std::string ApplicationName;
    std::string CommandLine;
    std::string CurrentDirectory;
    win::STARTUPINFO StartupInfo;
  };
  // Holds every attempt, including those that fail with StartError.
  std::vector<StartedProcess> Started;
  // OpenMutex finds these names.
  std::vector<std::string> Mutexes;
  // What the tests want to see afterwards.
  std::vector<std::string> Calls;
  // The error mode in force at each GetFileAttributes call, which shows whether the caller had
  // changed it by then.
  std::vector<win::UINT> ErrorModesSeen;

  static win::OSVERSIONINFOEX NtVersion(win::DWORD major, win::DWORD minor) {
    win::OSVERSIONINFOEX info;
    info.dwMajorVersion = major;
    info.dwMinorVersion = minor;
    info.dwPlatformId = win::VER_PLATFORM_WIN32_NT;
    return info;
  }
  // Windows 98 is 4.10. Its major version is the same as that of NT 4.0, so only dwPlatformId
  // separates the two families reliably.
  static win::OSVERSIONINFOEX Win98Version() {
    win::OSVERSIONINFOEX info;
    info.dwMajorVersion = 4;
    info.dwMinorVersion = 10;
    info.dwPlatformId = win::VER_PLATFORM_WIN32_WINDOWS;
    return info;
  }

  // Facts
  win::UINT GetACP() override { return Acp; }
  // On failure info is left as the caller passed it.
  win::BOOL GetVersionEx(win::OSVERSIONINFOEX& info) override {
    if (!Version) return Fail();
    info = *Version;
    return win::TRUE;
  }
  std::string GetCommandLine() override { return CommandLine; }
  // nullopt means the variable is not set, which differs from one set to "". Unlike on Windows,
  // the name is matched case-sensitively.
  std::optional<std::string> GetEnvironmentVariable(const std::string& name) override {
    auto it = Environment.find(name);
    if (it == Environment.end()) return std::nullopt;
    return it->second;
  }
  std::string GetWindowsDirectory() override { return WindowsDirectory; }
  std::string GetSystemDirectory() override { return SystemDirectory; }
  // shortPath is written only on success.
  win::BOOL GetShortPathName(const std::string& longPath, std::string& shortPath) override {
    auto it = ShortPaths.find(longPath);
    if (it == ShortPaths.end()) return Fail(win::ERROR_FILE_NOT_FOUND);
    shortPath = it->second;
    return win::TRUE;
  }
  win::DWORD GetFileAttributes(const std::string& fileName) override {
    // SetErrorMode returns the mode it replaces, so the current one is read by setting 0 and
    // putting the old value back at once.
    win::UINT mode = win::SetErrorMode(0);
    win::SetErrorMode(mode);
    ErrorModesSeen.push_back(mode);
    Calls.push_back("GetFileAttributes " + fileName);
    auto it = Attributes.find(fileName);
    if (it == Attributes.end()) {
      // Callers see INVALID_FILE_ATTRIBUTES for any failure; the last error tells them that the
      // file is missing.
      win::SetLastError(win::ERROR_FILE_NOT_FOUND);
      return win::INVALID_FILE_ATTRIBUTES;
    }
    return it->second;
  }
  // A SID missing from Memberships makes the call itself fail, while an entry of FALSE is a
  // successful "not a member". Code that falls back to GetTokenGroups can be tested with the first
  // case, and Calls shows the order.
  win::BOOL CheckTokenMembership(const std::string& sid, win::BOOL& isMember) override {
    Calls.push_back("CheckTokenMembership " + sid);
    auto it = Memberships.find(sid);
    if (it == Memberships.end()) return Fail();
    isMember = it->second;
    return win::TRUE;
  }
  win::BOOL GetTokenGroups(std::vector<win::SID_AND_ATTRIBUTES>& groups) override {
    Calls.push_back("GetTokenGroups");
    if (!TokenGroups) return Fail();
    groups = *TokenGroups;
    return win::TRUE;
  }
  // The key is ignored, so a listed name is found under whatever key is asked for. type and data
  // may be null when the caller only wants to know that the value exists. The data is one zero
  // byte, an empty REG_SZ with just its terminator.
  win::LONG RegQueryValueEx(win::HKEY, const std::string& valueName, win::DWORD* type,
                            std::vector<win::BYTE>* data) override {
    for (const std::string& name : QueryableValues) {
      if (name != valueName) continue;
      if (type) *type = win::REG_SZ;
      if (data) *data = {0};
      return Success;
    }
    // Registry functions return the error code as their result, so Fail and the last error are not
    // involved.
    return static_cast<win::LONG>(win::ERROR_FILE_NOT_FOUND);
  }
  win::LONG RegEnumValue(win::HKEY, win::DWORD index, std::string& valueName, win::DWORD* type,
                         std::vector<win::BYTE>* data) override {
    // ERROR_NO_MORE_ITEMS is what ends a caller's loop over index 0, 1, 2 and so on. With two
    // listed names, index 2 gets it.
    if (index >= ListedValues.size()) return static_cast<win::LONG>(win::ERROR_NO_MORE_ITEMS);
    valueName = ListedValues[index];
    if (type) *type = win::REG_SZ;
    if (data) *data = {0};
    return Success;
  }
  win::LONG RegOpenKeyEx(win::HKEY, const std::string& subKey, win::DWORD, win::REGSAM, win::HKEY&) override {
    // Logged before failing, so a test sees which key was tried. The handle argument is not
    // written.
    Calls.push_back("RegOpenKeyEx " + subKey);
    return NotImplemented;
  }
  win::LONG RegDeleteKey(win::HKEY, const std::string& subKey) override {
    Calls.push_back("RegDeleteKey " + subKey);
    return NotImplemented;
  }

  // Everything else fails.
  win::HANDLE CreateFile(const std::string&, win::DWORD, win::DWORD, win::DWORD, win::DWORD) override {
    // CreateFile and FindFirstFile signal failure with INVALID_HANDLE_VALUE, whereas the mutex
    // functions use 0.
    Fail();
    return win::INVALID_HANDLE_VALUE;
  }
  win::BOOL ReadFile(win::HANDLE, void*, win::DWORD, win::DWORD*) override { return Fail(); }
  win::BOOL WriteFile(win::HANDLE, const void*, win::DWORD, win::DWORD*) override { return Fail(); }
  win::BOOL SetFilePointerEx(win::HANDLE, win::LONGLONG, win::LONGLONG*, win::DWORD) override { return Fail(); }
  win::BOOL GetFileSizeEx(win::HANDLE, win::LONGLONG*) override { return Fail(); }
  win::BOOL SetEndOfFile(win::HANDLE) override { return Fail(); }
  win::BOOL FlushFileBuffers(win::HANDLE) override { return Fail(); }
  win::BOOL GetFileTime(win::HANDLE, win::FILETIME*, win::FILETIME*, win::FILETIME*) override { return Fail(); }
  win::BOOL SetFileTime(win::HANDLE, const win::FILETIME*, const win::FILETIME*, const win::FILETIME*) override {
    return Fail();
  }
  // Accepts only the handles this stub gives out and logs which one it was, so a test can check
  // that both the process and the thread handle are closed. Closed handles are not tracked: a
  // second close succeeds and is logged again.
  win::BOOL CloseHandle(win::HANDLE handle) override {
    if (handle != ProcessHandle && handle != ThreadHandle && handle != MutexHandle) return Fail();
    Calls.push_back(handle == ProcessHandle  ? "CloseHandle process"
                    : handle == ThreadHandle ? "CloseHandle thread"
                                             : "CloseHandle mutex");
    return win::TRUE;
  }
  win::BOOL SetFileAttributes(const std::string&, win::DWORD) override { return Fail(); }
  win::BOOL CreateDirectory(const std::string&) override { return Fail(); }
  win::BOOL CreatePrivateDirectory(const std::string&) override { return Fail(); }
  win::BOOL RemoveDirectory(const std::string&) override { return Fail(); }
  win::BOOL DeleteFile(const std::string&) override { return Fail(); }
  win::BOOL MoveFileEx(const std::string&, const std::string&, win::DWORD) override { return Fail(); }
  win::BOOL CopyFile(const std::string&, const std::string&, win::BOOL) override { return Fail(); }
  win::HANDLE FindFirstFile(const std::string&, win::WIN32_FIND_DATA&) override {
    Fail();
    return win::INVALID_HANDLE_VALUE;
  }
  win::BOOL FindNextFile(win::HANDLE, win::WIN32_FIND_DATA&) override { return Fail(); }
  win::BOOL FindClose(win::HANDLE) override { return Fail(); }
  win::BOOL GetFullPathName(const std::string&, std::string&) override { return Fail(); }
  win::BOOL GetCurrentDirectory(std::string&) override { return Fail(); }
  win::BOOL SetCurrentDirectory(const std::string&) override { return Fail(); }
  win::BOOL GetDiskFreeSpaceEx(const std::string&, win::ULONGLONG*, win::ULONGLONG*, win::ULONGLONG*) override {
    return Fail();
  }
  win::LONG RegCreateKeyEx(win::HKEY, const std::string&, const std::string&, win::DWORD, win::REGSAM, win::HKEY&,
                           win::DWORD*) override {
    return NotImplemented;
  }
  win::LONG RegCloseKey(win::HKEY) override { return NotImplemented; }
  win::LONG RegSetValueEx(win::HKEY, const std::string&, win::DWORD, const win::BYTE*, win::DWORD) override {
    return NotImplemented;
  }
  win::LONG RegDeleteValue(win::HKEY, const std::string&) override { return NotImplemented; }
  win::LONG RegEnumKeyEx(win::HKEY, win::DWORD, std::string&) override { return NotImplemented; }
  win::LONG RegQueryInfoKey(win::HKEY, win::REG_KEY_INFO&) override { return NotImplemented; }
  win::LONG RegFlushKey(win::HKEY) override { return NotImplemented; }
  // Profile reads answer as if the file had no sections, keys or values; they have no error to
  // report.
  std::vector<std::string> GetProfileSectionNames(const std::string&) override { return {}; }
  std::vector<std::string> GetProfileKeyNames(const std::string&, const std::string&) override { return {}; }
  std::optional<std::string> GetProfileValue(const std::string&, const std::string&, const std::string&) override {
    return std::nullopt;
  }
  win::BOOL WriteProfileValue(const std::string&, const std::optional<std::string>&,
                              const std::optional<std::string>&, const std::optional<std::string>&) override {
    return Fail();
  }
  win::BOOL SetEnvironmentVariable(const std::string&, const std::optional<std::string>&) override { return Fail(); }
  win::BOOL GetComputerName(std::string&) override { return Fail(); }
  win::BOOL GetUserName(std::string&) override { return Fail(); }
  // 0x409 is the language identifier for US English.
  win::LANGID GetUserDefaultLangID() override { return 0x409; }
  win::LANGID GetUserDefaultUILanguage() override { return 0x409; }
  win::LANGID GetSystemDefaultLangID() override { return 0x409; }
  int GetSystemMetrics(int) override { return 0; }
  // An HRESULT carries its own error, so the last error stays untouched.
  win::HRESULT SHGetFolderPath(int, win::DWORD, std::string&) override { return win::E_FAIL; }
  std::string GetModuleFileName() override { return "C:\\cvsetup.exe"; }
  // A null library is the failure result, with ERROR_MOD_NOT_FOUND as its reason.
  std::unique_ptr<win::HostLibrary> LoadHostLibrary(const std::string&) override {
    Fail(win::ERROR_MOD_NOT_FOUND);
    return nullptr;
  }
  // The inherit flag, creation flags and environment of a real process play no part; only the
  // strings and the startup info are recorded.
  win::BOOL CreateProcess(const std::string& applicationName, const std::string& commandLine, win::BOOL, win::DWORD,
                          const std::string& currentDirectory, const win::STARTUPINFO& startupInfo,
                          win::PROCESS_INFORMATION& processInformation) override {
    Calls.push_back("CreateProcess");
    // Recorded before StartError is checked, so a test can inspect the command line of a start
    // that fails.
    Started.push_back({applicationName, commandLine, currentDirectory, startupInfo});
    if (StartError) return Fail(StartError);
    // 100 and 101 are made-up process and thread ids.
    processInformation = {ProcessHandle, ThreadHandle, 100, 101};
    return win::TRUE;
  }
  // Succeeds only for a list of exactly one handle, that of the started process. The timeout is
  // ignored and the call returns at once, so tests with many waits take no real time.
  win::DWORD WaitForMultipleObjects(const std::vector<win::HANDLE>& handles, win::BOOL, win::DWORD) override {
    Calls.push_back("Wait");
    if (handles != std::vector<win::HANDLE>{ProcessHandle}) {
      Fail(win::ERROR_INVALID_HANDLE);
      return win::WAIT_FAILED;
    }
    if (WaitsUntilExit > 0) {
      --WaitsUntilExit;
      return win::WAIT_TIMEOUT;
    }
    return win::WAIT_OBJECT_0;
  }
  win::BOOL GetExitCodeProcess(win::HANDLE process, win::DWORD& exitCode) override {
    if (process != ProcessHandle) return Fail(win::ERROR_INVALID_HANDLE);
    // Does not count down: only waiting moves the process towards its end. A caller that polls the
    // exit code without waiting sees STILL_ACTIVE for as long as WaitsUntilExit is above 0.
    exitCode = WaitsUntilExit > 0 ? win::STILL_ACTIVE : ProcessExitCode;
    return win::TRUE;
  }
  win::DWORD WaitForInputIdle(win::HANDLE, win::DWORD) override {
    Calls.push_back("WaitForInputIdle");
    // 0 means that the process is ready for input.
    return 0;
  }
  win::HANDLE CreateMutex(const std::string&) override {
    Fail();
    return 0;
  }
  // The name must match an entry of Mutexes exactly. Each success gives the same handle, and the
  // requested access is ignored.
  win::HANDLE OpenMutex(win::DWORD, const std::string& name) override {
    Calls.push_back("OpenMutex " + name);
    for (const std::string& mutex : Mutexes)
      if (mutex == name) return MutexHandle;
    Fail(win::ERROR_FILE_NOT_FOUND);
    return 0;
  }
  win::DWORD ShellExecute(const std::string&, const std::string&, const std::string&, const std::string&,
                          int) override {
    Fail();
    return 0;
  }
  win::HRESULT SaveShellLink(const win::SHELL_LINK&, const std::string&) override { return win::E_FAIL; }
  int AddFontResource(const std::string&) override {
    Fail();
    return 0;
  }
  win::BOOL RemoveFontResource(const std::string&) override { return Fail(); }
  // Like the registry functions, the security functions return their error code as the result.
  win::DWORD GetNamedSecurityInfo(const std::string&, win::DWORD, std::vector<win::ACCESS_ACE>&) override {
    return win::ERROR_CALL_NOT_IMPLEMENTED;
  }
  win::DWORD SetNamedSecurityInfo(const std::string&, win::DWORD, const std::vector<win::ACCESS_ACE>&) override {
    return win::ERROR_CALL_NOT_IMPLEMENTED;
  }
  win::BOOL ExitWindowsEx(win::UINT, win::DWORD) override { return Fail(); }
  // Time stands still under this host: the system time is zero, GetTickCount stays 0 and Sleep
  // returns at once. A loop that waits for ticks to pass would not end.
  void GetSystemTimeAsFileTime(win::FILETIME& time) override { time = {}; }
  win::BOOL FileTimeToLocalFileTime(const win::FILETIME&, win::FILETIME&) override { return Fail(); }
  win::BOOL LocalFileTimeToFileTime(const win::FILETIME&, win::FILETIME&) override { return Fail(); }
  win::DWORD GetTickCount() override { return 0; }
  void Sleep(win::DWORD) override {}
  void* VirtualAlloc(void*, std::size_t, win::DWORD, win::DWORD) override {
    Fail();
    return nullptr;
  }
  win::BOOL VirtualFree(void*, std::size_t, win::DWORD) override { return Fail(win::FALSE); }

 private:
  // Three distinct non-zero values, so CloseHandle can tell them apart and none is taken for the 0
  // that stands for a failed mutex call.
  static constexpr win::HANDLE ProcessHandle = 0x40;
  static constexpr win::HANDLE ThreadHandle = 0x44;
  static constexpr win::HANDLE MutexHandle = 0x48;
  // The error constants are cast once here because registry functions return a signed LONG.
  static constexpr win::LONG Success = static_cast<win::LONG>(win::ERROR_SUCCESS);
  static constexpr win::LONG NotImplemented = static_cast<win::LONG>(win::ERROR_CALL_NOT_IMPLEMENTED);

  // Returns FALSE so that a BOOL method can end with "return Fail()". Methods with another result
  // type call it for the last error and then return their own failure value.
  static win::BOOL Fail(win::DWORD code = win::ERROR_CALL_NOT_IMPLEMENTED) {
    win::SetLastError(code);
    return win::FALSE;
  }
};

// Installs a StubHost for its lifetime and gives the previous host back.
class StubHostScope {
 public:
  // The raw pointer is taken before the move, which leaves the local unique_ptr empty. InstallHost
  // takes ownership of the stub and hands back the host it replaces.
  StubHostScope() {
    auto host = std::make_unique<StubHost>();
    Host = host.get();
    Previous = win::InstallHost(std::move(host));
  }
  // Restoring must happen once, so a scope can be neither copied nor moved.
  StubHostScope(const StubHostScope&) = delete;
  StubHostScope& operator=(const StubHostScope&) = delete;
  // InstallHost returns the stub, and dropping that result destroys it; pointers to the stub end
  // with the scope. Nested scopes unwind in reverse order, each restoring the host it found.
  ~StubHostScope() { win::InstallHost(std::move(Previous)); }

  // Lets a test write host->Calls or host->Acp directly.
  StubHost* operator->() const { return Host; }
  StubHost& operator*() const { return *Host; }

 private:
  // Not owned: the installed host belongs to win while this scope lives.
  StubHost* Host;
  std::unique_ptr<win::Host> Previous;
};

}  // namespace sysopstest
