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
