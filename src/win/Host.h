// The machine the engine runs on, as one object. Every call of Api.h goes to
// the installed Host. Methods have Win32 semantics: BOOL and handle results set
// the thread's last error on failure; registry methods return the error code.
// Strings are ANSI byte strings, paths are Windows paths. Outputs that Windows
// returns through caller buffers come back as std::string here; Api.h adds the
// buffer semantics on top, so every backend gets them identically.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "win/Types.h"

namespace win {

struct WIN32_FIND_DATA {
  DWORD dwFileAttributes = 0;
  FILETIME ftCreationTime;
  FILETIME ftLastAccessTime;
  FILETIME ftLastWriteTime;
  DWORD nFileSizeHigh = 0;
  DWORD nFileSizeLow = 0;
  std::string cFileName;
  std::string cAlternateFileName;
};

struct OSVERSIONINFOEX {
  DWORD dwMajorVersion = 0;
  DWORD dwMinorVersion = 0;
  DWORD dwBuildNumber = 0;
  DWORD dwPlatformId = 0;
  std::string szCSDVersion;
  WORD wServicePackMajor = 0;
  WORD wServicePackMinor = 0;
  WORD wSuiteMask = 0;
  BYTE wProductType = 0;
};

// What RegQueryInfoKey reports; lengths in characters, data lengths in bytes.
struct REG_KEY_INFO {
  DWORD SubKeys = 0;
  DWORD MaxSubKeyLen = 0;
  DWORD Values = 0;
  DWORD MaxValueNameLen = 0;
  DWORD MaxValueLen = 0;
  FILETIME LastWriteTime;
};

// A security identifier in its string form ("S-1-5-32-544").
struct SID_AND_ATTRIBUTES {
  std::string Sid;
  DWORD Attributes = 0;
};

// A shared object of the host that LoadLibrary loaded; dropping it unloads it.
class HostLibrary {
 public:
  HostLibrary() = default;
  HostLibrary(const HostLibrary&) = delete;
  HostLibrary& operator=(const HostLibrary&) = delete;
  virtual ~HostLibrary() = default;

  // The address of the exported symbol; null when there is none.
  virtual void* GetProcAddress(const std::string& procName) = 0;
};

// Processes, waiting and mutexes
constexpr DWORD INFINITE = 0xFFFFFFFFu;
constexpr DWORD WAIT_OBJECT_0 = 0;
constexpr DWORD WAIT_TIMEOUT = 258;
constexpr DWORD WAIT_FAILED = 0xFFFFFFFFu;
constexpr DWORD MAXIMUM_WAIT_OBJECTS = 64;
constexpr DWORD STILL_ACTIVE = 259;
constexpr DWORD STARTF_USESHOWWINDOW = 0x1;
constexpr DWORD SYNCHRONIZE = 0x00100000u;
constexpr int SW_HIDE = 0;
constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_SHOWMAXIMIZED = 3;
constexpr int SW_SHOWMINNOACTIVE = 7;

// What the engine sets of STARTUPINFO; the rest is the default.
struct STARTUPINFO {
  DWORD dwFlags = 0;
  WORD wShowWindow = 0;
};

struct PROCESS_INFORMATION {
  HANDLE hProcess = 0;
  HANDLE hThread = 0;
  DWORD dwProcessId = 0;
  DWORD dwThreadId = 0;
};

// ShellExecute answers a failure with one of these (any value up to 32).
constexpr DWORD SE_ERR_FNF = 2;
constexpr DWORD SE_ERR_PNF = 3;
constexpr DWORD SE_ERR_ACCESSDENIED = 5;
constexpr DWORD SE_ERR_OOM = 8;
constexpr DWORD SE_ERR_NOASSOC = 31;

// A shortcut as IShellLinkA holds it before IPersistFile::Save writes it.
// Hotkey: the virtual key in the low byte, HOTKEYF_ modifiers in the high one.
struct SHELL_LINK {
  std::string Path;
  std::string Arguments;
  std::string WorkingDirectory;
  std::string Description;
  std::string IconLocation;
  int IconIndex = 0;
  int ShowCmd = SW_SHOWNORMAL;
  WORD Hotkey = 0;
};
constexpr BYTE HOTKEYF_SHIFT = 0x01;
constexpr BYTE HOTKEYF_CONTROL = 0x02;
constexpr BYTE HOTKEYF_ALT = 0x04;
constexpr BYTE HOTKEYF_EXT = 0x08;

// Security: one entry of a discretionary access control list.
constexpr DWORD SE_FILE_OBJECT = 1;
constexpr DWORD SE_REGISTRY_KEY = 4;
constexpr DWORD DACL_SECURITY_INFORMATION = 0x4;
constexpr BYTE ACCESS_ALLOWED_ACE_TYPE = 0;
constexpr BYTE ACCESS_DENIED_ACE_TYPE = 1;
constexpr BYTE OBJECT_INHERIT_ACE = 0x1;
constexpr BYTE CONTAINER_INHERIT_ACE = 0x2;
constexpr BYTE INHERITED_ACE = 0x10;
struct ACCESS_ACE {
  BYTE AceType = ACCESS_ALLOWED_ACE_TYPE;
  BYTE AceFlags = 0;
  DWORD Mask = 0;
  std::string Sid;
  friend bool operator==(const ACCESS_ACE&, const ACCESS_ACE&) = default;
};

// ExitWindowsEx
constexpr UINT EWX_REBOOT = 0x2;
constexpr UINT EWX_FORCE = 0x4;

class Host {
 public:
  Host() = default;
  Host(const Host&) = delete;
  Host& operator=(const Host&) = delete;
  virtual ~Host() = default;

  // Files and directories
  virtual HANDLE CreateFile(const std::string& fileName, DWORD desiredAccess, DWORD shareMode,
                            DWORD creationDisposition, DWORD flagsAndAttributes) = 0;
  virtual BOOL ReadFile(HANDLE file, void* buffer, DWORD bytesToRead, DWORD* bytesRead) = 0;
  virtual BOOL WriteFile(HANDLE file, const void* buffer, DWORD bytesToWrite, DWORD* bytesWritten) = 0;
  virtual BOOL SetFilePointerEx(HANDLE file, LONGLONG distance, LONGLONG* newPosition, DWORD moveMethod) = 0;
  virtual BOOL GetFileSizeEx(HANDLE file, LONGLONG* size) = 0;
  virtual BOOL SetEndOfFile(HANDLE file) = 0;
  virtual BOOL FlushFileBuffers(HANDLE file) = 0;
  virtual BOOL GetFileTime(HANDLE file, FILETIME* creation, FILETIME* lastAccess, FILETIME* lastWrite) = 0;
  virtual BOOL SetFileTime(HANDLE file, const FILETIME* creation, const FILETIME* lastAccess,
                           const FILETIME* lastWrite) = 0;
  virtual BOOL CloseHandle(HANDLE object) = 0;
  virtual DWORD GetFileAttributes(const std::string& fileName) = 0;
  virtual BOOL SetFileAttributes(const std::string& fileName, DWORD attributes) = 0;
  virtual BOOL CreateDirectory(const std::string& pathName) = 0;
  // CreateDirectory with a security descriptor that admits the creating user
  // alone: the private temporary directory (on the prefix, mode 0700).
  virtual BOOL CreatePrivateDirectory(const std::string& pathName) = 0;
  virtual BOOL RemoveDirectory(const std::string& pathName) = 0;
  virtual BOOL DeleteFile(const std::string& fileName) = 0;
  // newFileName empty with MOVEFILE_DELAY_UNTIL_REBOOT: delete at the next restart.
  virtual BOOL MoveFileEx(const std::string& existingFileName, const std::string& newFileName, DWORD flags) = 0;
  virtual BOOL CopyFile(const std::string& existingFileName, const std::string& newFileName,
                        BOOL failIfExists) = 0;
  virtual HANDLE FindFirstFile(const std::string& fileName, WIN32_FIND_DATA& findData) = 0;
  virtual BOOL FindNextFile(HANDLE findFile, WIN32_FIND_DATA& findData) = 0;
  virtual BOOL FindClose(HANDLE findFile) = 0;
  virtual BOOL GetFullPathName(const std::string& fileName, std::string& fullPath) = 0;
  virtual BOOL GetShortPathName(const std::string& longPath, std::string& shortPath) = 0;
  virtual BOOL GetCurrentDirectory(std::string& path) = 0;
  virtual BOOL SetCurrentDirectory(const std::string& path) = 0;
  virtual BOOL GetDiskFreeSpaceEx(const std::string& directoryName, ULONGLONG* freeBytesAvailable,
                                  ULONGLONG* totalBytes, ULONGLONG* totalFreeBytes) = 0;
  virtual std::string GetWindowsDirectory() = 0;
  virtual std::string GetSystemDirectory() = 0;

  // Registry (results are Win32 error codes; string data in the ANSI code page)
  // options: 0 or REG_OPTION_OPEN_LINK (the link key itself, not its target).
  virtual LONG RegOpenKeyEx(HKEY key, const std::string& subKey, DWORD options, REGSAM desired, HKEY& result) = 0;
  virtual LONG RegCreateKeyEx(HKEY key, const std::string& subKey, const std::string& className,
                              DWORD options, REGSAM desired, HKEY& result, DWORD* disposition) = 0;
  virtual LONG RegCloseKey(HKEY key) = 0;
  // The data comes back as RegQueryValueExA returns it: strings converted to ANSI.
  virtual LONG RegQueryValueEx(HKEY key, const std::string& valueName, DWORD* type,
                               std::vector<BYTE>* data) = 0;
  virtual LONG RegSetValueEx(HKEY key, const std::string& valueName, DWORD type, const BYTE* data,
                             DWORD size) = 0;
  virtual LONG RegDeleteValue(HKEY key, const std::string& valueName) = 0;
  virtual LONG RegDeleteKey(HKEY key, const std::string& subKey) = 0;
  virtual LONG RegEnumKeyEx(HKEY key, DWORD index, std::string& name) = 0;
  virtual LONG RegEnumValue(HKEY key, DWORD index, std::string& valueName, DWORD* type,
                            std::vector<BYTE>* data) = 0;
  virtual LONG RegQueryInfoKey(HKEY key, REG_KEY_INFO& info) = 0;
  virtual LONG RegFlushKey(HKEY key) = 0;

  // Profile (INI) files. An empty fileName means WIN.INI; a name without a
  // directory lies in the Windows directory.
  virtual std::vector<std::string> GetProfileSectionNames(const std::string& fileName) = 0;
  virtual std::vector<std::string> GetProfileKeyNames(const std::string& fileName,
                                                      const std::string& section) = 0;
  virtual std::optional<std::string> GetProfileValue(const std::string& fileName, const std::string& section,
                                                     const std::string& key) = 0;
  // No key: delete the section. No value: delete the key. Neither section nor
  // key nor value: flush the cache of that file.
  virtual BOOL WriteProfileValue(const std::string& fileName, const std::optional<std::string>& section,
                                 const std::optional<std::string>& key,
                                 const std::optional<std::string>& value) = 0;

  // Environment and command line of the process
  virtual std::string GetCommandLine() = 0;
  virtual std::optional<std::string> GetEnvironmentVariable(const std::string& name) = 0;
  // No value: remove the variable.
  virtual BOOL SetEnvironmentVariable(const std::string& name, const std::optional<std::string>& value) = 0;

  // The system and the user
  virtual BOOL GetVersionEx(OSVERSIONINFOEX& info) = 0;
  virtual BOOL GetComputerName(std::string& name) = 0;
  virtual BOOL GetUserName(std::string& name) = 0;
  virtual LANGID GetUserDefaultLangID() = 0;
  virtual LANGID GetUserDefaultUILanguage() = 0;
  virtual LANGID GetSystemDefaultLangID() = 0;
  virtual UINT GetACP() = 0;
  virtual int GetSystemMetrics(int index) = 0;
  virtual BOOL CheckTokenMembership(const std::string& sid, BOOL& isMember) = 0;
  virtual BOOL GetTokenGroups(std::vector<SID_AND_ATTRIBUTES>& groups) = 0;
  virtual HRESULT SHGetFolderPath(int csidl, DWORD flags, std::string& path) = 0;

  // Modules (the built-in ones live in win/Modules.cpp). The program's own
  // file as a Windows path.
  virtual std::string GetModuleFileName() = 0;
  // The host shared object that the Windows path fileName names; null with
  // ERROR_MOD_NOT_FOUND when there is no such file, ERROR_BAD_EXE_FORMAT
  // when it is no shared object the host can load.
  virtual std::unique_ptr<HostLibrary> LoadHostLibrary(const std::string& fileName) = 0;

  // Processes. The waitable objects are processes and their threads.
  virtual BOOL CreateProcess(const std::string& applicationName, const std::string& commandLine, BOOL inheritHandles,
                             DWORD creationFlags, const std::string& currentDirectory,
                             const STARTUPINFO& startupInfo, PROCESS_INFORMATION& processInformation) = 0;
  virtual DWORD WaitForMultipleObjects(const std::vector<HANDLE>& handles, BOOL waitAll, DWORD milliseconds) = 0;
  virtual BOOL GetExitCodeProcess(HANDLE process, DWORD& exitCode) = 0;
  virtual DWORD WaitForInputIdle(HANDLE process, DWORD milliseconds) = 0;
  // Mutexes nobody owns, named ones seen by every process of the machine (an
  // empty name makes an unnamed one). CreateMutex sets the last error to
  // ERROR_ALREADY_EXISTS when the name existed, else to 0.
  virtual HANDLE CreateMutex(const std::string& name) = 0;
  virtual HANDLE OpenMutex(DWORD desiredAccess, const std::string& name) = 0;

  // The shell: ShellExecute's result (above 32 on success); a shortcut file
  // written from what IShellLinkA was given.
  virtual DWORD ShellExecute(const std::string& operation, const std::string& file, const std::string& parameters,
                             const std::string& directory, int showCmd) = 0;
  virtual HRESULT SaveShellLink(const SHELL_LINK& link, const std::string& fileName) = 0;

  // Fonts: AddFontResource gives the number of fonts added (0 on failure).
  virtual int AddFontResource(const std::string& fileName) = 0;
  virtual BOOL RemoveFontResource(const std::string& fileName) = 0;

  // The DACL of a file (SE_FILE_OBJECT) or a registry key (SE_REGISTRY_KEY,
  // named "MACHINE\Software\...", "CURRENT_USER\...", "CLASSES_ROOT\...",
  // "USERS\..."); results are Win32 error codes.
  virtual DWORD GetNamedSecurityInfo(const std::string& objectName, DWORD objectType,
                                     std::vector<ACCESS_ACE>& dacl) = 0;
  virtual DWORD SetNamedSecurityInfo(const std::string& objectName, DWORD objectType,
                                     const std::vector<ACCESS_ACE>& dacl) = 0;

  // Restarting the machine.
  virtual BOOL ExitWindowsEx(UINT flags, DWORD reason) = 0;

  // Memory: reserving address space and committing pages in it
  virtual void* VirtualAlloc(void* address, std::size_t size, DWORD allocationType, DWORD protect) = 0;
  virtual BOOL VirtualFree(void* address, std::size_t size, DWORD freeType) = 0;

  // Time
  virtual void GetSystemTimeAsFileTime(FILETIME& time) = 0;
  virtual BOOL FileTimeToLocalFileTime(const FILETIME& fileTime, FILETIME& localFileTime) = 0;
  virtual BOOL LocalFileTimeToFileTime(const FILETIME& localFileTime, FILETIME& fileTime) = 0;
  virtual DWORD GetTickCount() = 0;
  virtual void Sleep(DWORD milliseconds) = 0;
};

// The process-wide host. Installing one returns the one it replaces.
Host& CurrentHost();
std::unique_ptr<Host> InstallHost(std::unique_ptr<Host> host);

}  // namespace win
