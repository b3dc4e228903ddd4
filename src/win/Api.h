// The Windows API the engine sees, in the shape of the Win32 calls: the code
// above this layer reads like the Windows program it describes. Calls go to
// the installed Host; calls with caller buffers keep the Win32 rules for
// buffer sizes (a result that does not fit reports the size it needs).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "win/Constants.h"
#include "win/ErrorCodes.h"
#include "win/Host.h"
#include "win/LastError.h"
#include "win/Types.h"

namespace win {

// Files and directories
HANDLE CreateFile(const std::string& fileName, DWORD desiredAccess, DWORD shareMode, DWORD creationDisposition,
                  DWORD flagsAndAttributes = FILE_ATTRIBUTE_NORMAL);
BOOL ReadFile(HANDLE file, void* buffer, DWORD bytesToRead, DWORD* bytesRead);
BOOL WriteFile(HANDLE file, const void* buffer, DWORD bytesToWrite, DWORD* bytesWritten);
DWORD SetFilePointer(HANDLE file, LONG distance, LONG* distanceHigh, DWORD moveMethod);
BOOL SetFilePointerEx(HANDLE file, LONGLONG distance, LONGLONG* newPosition, DWORD moveMethod);
DWORD GetFileSize(HANDLE file, DWORD* sizeHigh);
BOOL GetFileSizeEx(HANDLE file, LONGLONG* size);
BOOL SetEndOfFile(HANDLE file);
BOOL FlushFileBuffers(HANDLE file);
BOOL GetFileTime(HANDLE file, FILETIME* creation, FILETIME* lastAccess, FILETIME* lastWrite);
BOOL SetFileTime(HANDLE file, const FILETIME* creation, const FILETIME* lastAccess, const FILETIME* lastWrite);
BOOL CloseHandle(HANDLE object);
DWORD GetFileAttributes(const std::string& fileName);
BOOL SetFileAttributes(const std::string& fileName, DWORD attributes);
BOOL CreateDirectory(const std::string& pathName);
// CreateDirectory with a security descriptor that admits the creating user alone.
BOOL CreatePrivateDirectory(const std::string& pathName);
BOOL RemoveDirectory(const std::string& pathName);
BOOL DeleteFile(const std::string& fileName);
BOOL MoveFile(const std::string& existingFileName, const std::string& newFileName);
BOOL MoveFileEx(const std::string& existingFileName, const std::string& newFileName, DWORD flags);
BOOL CopyFile(const std::string& existingFileName, const std::string& newFileName, BOOL failIfExists);
HANDLE FindFirstFile(const std::string& fileName, WIN32_FIND_DATA& findData);
BOOL FindNextFile(HANDLE findFile, WIN32_FIND_DATA& findData);
BOOL FindClose(HANDLE findFile);
DWORD GetFullPathName(const std::string& fileName, DWORD bufferLength, char* buffer);
DWORD GetShortPathName(const std::string& longPath, char* buffer, DWORD bufferLength);
DWORD GetCurrentDirectory(DWORD bufferLength, char* buffer);
BOOL SetCurrentDirectory(const std::string& path);
BOOL GetDiskFreeSpaceEx(const std::string& directoryName, ULONGLONG* freeBytesAvailable, ULONGLONG* totalBytes,
                        ULONGLONG* totalFreeBytes);
UINT GetWindowsDirectory(char* buffer, UINT size);
UINT GetSystemDirectory(char* buffer, UINT size);
UINT SetErrorMode(UINT mode);

// Registry
LONG RegOpenKeyEx(HKEY key, const std::string& subKey, DWORD options, REGSAM desired, HKEY* result);
LONG RegCreateKeyEx(HKEY key, const std::string& subKey, DWORD reserved, const std::string& className,
                    DWORD options, REGSAM desired, HKEY* result, DWORD* disposition);
LONG RegCloseKey(HKEY key);
// data may be null (type and size only); *dataSize is in and out as in Windows.
LONG RegQueryValueEx(HKEY key, const std::string& valueName, DWORD* type, BYTE* data, DWORD* dataSize);
LONG RegSetValueEx(HKEY key, const std::string& valueName, DWORD reserved, DWORD type, const BYTE* data,
                   DWORD dataSize);
LONG RegDeleteValue(HKEY key, const std::string& valueName);
LONG RegDeleteKey(HKEY key, const std::string& subKey);
// *nameSize: buffer size in characters in, name length out.
LONG RegEnumKeyEx(HKEY key, DWORD index, char* name, DWORD* nameSize);
LONG RegEnumValue(HKEY key, DWORD index, char* valueName, DWORD* valueNameSize, DWORD* type, BYTE* data,
                  DWORD* dataSize);
LONG RegQueryInfoKey(HKEY key, DWORD* subKeys, DWORD* maxSubKeyLen, DWORD* values, DWORD* maxValueNameLen,
                     DWORD* maxValueLen, FILETIME* lastWriteTime);
LONG RegFlushKey(HKEY key);

// Profile (INI) files; a null section or key asks for the list of names.
DWORD GetPrivateProfileString(const char* section, const char* key, const char* defaultValue, char* buffer,
                              DWORD size, const std::string& fileName);
DWORD GetProfileString(const char* section, const char* key, const char* defaultValue, char* buffer,
                       DWORD size);
UINT GetPrivateProfileInt(const char* section, const char* key, int defaultValue, const std::string& fileName);
BOOL WritePrivateProfileString(const char* section, const char* key, const char* value,
                               const std::string& fileName);
BOOL WriteProfileString(const char* section, const char* key, const char* value);

// Environment and command line
std::string GetCommandLine();
DWORD GetEnvironmentVariable(const std::string& name, char* buffer, DWORD size);
BOOL SetEnvironmentVariable(const std::string& name, const char* value);
DWORD ExpandEnvironmentStrings(const std::string& source, char* buffer, DWORD size);

// The system and the user
BOOL GetVersionEx(OSVERSIONINFOEX& info);
BOOL GetComputerName(char* buffer, DWORD* size);
BOOL GetUserName(char* buffer, DWORD* size);
LANGID GetUserDefaultLangID();
LANGID GetUserDefaultUILanguage();
LANGID GetSystemDefaultLangID();
UINT GetACP();
int GetSystemMetrics(int index);
BOOL CheckTokenMembership(const std::string& sid, BOOL* isMember);
BOOL GetTokenGroups(std::vector<SID_AND_ATTRIBUTES>& groups);
HRESULT SHGetFolderPath(int csidl, DWORD flags, char* path);

// Processes and waiting
BOOL CreateProcess(const std::string& applicationName, const std::string& commandLine, BOOL inheritHandles,
                   DWORD creationFlags, const std::string& currentDirectory, const STARTUPINFO& startupInfo,
                   PROCESS_INFORMATION& processInformation);
DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds);
DWORD WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds);
// NOTE: no message queue belongs to this layer (the user interface has its
// own event loop), so input never ends the wait: it ends with the objects or
// the time-out, and a caller that keeps a user interface alive waits in short
// slices and lets it work in between.
constexpr DWORD QS_ALLINPUT = 0x04FF;
DWORD MsgWaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds, DWORD wakeMask);
BOOL GetExitCodeProcess(HANDLE process, DWORD* exitCode);
DWORD WaitForInputIdle(HANDLE process, DWORD milliseconds);

// Mutexes: never owned by the engine, so there is no initial owner; handles
// are not inherited by the programs it starts.
HANDLE CreateMutex(const std::string& name);
HANDLE OpenMutex(DWORD desiredAccess, BOOL inheritHandle, const std::string& name);

// The shell. ShellExecute returns a value above 32 on success, else the
// error (SE_ERR_ codes). SaveShellLink is IShellLinkA filled from link and
// saved through IPersistFile::Save(fileName, TRUE).
DWORD ShellExecute(const std::string& operation, const std::string& file, const std::string& parameters,
                   const std::string& directory, int showCmd);
HRESULT SaveShellLink(const SHELL_LINK& link, const std::string& fileName);

// Fonts
int AddFontResource(const std::string& fileName);
BOOL RemoveFontResource(const std::string& fileName);

// Security: the DACL of a file or registry key, and explicit entries merged
// into one. Trustees are given by SID (TRUSTEE_IS_SID) in the string form.
constexpr DWORD GRANT_ACCESS = 1;
constexpr DWORD SET_ACCESS = 2;
constexpr DWORD DENY_ACCESS = 3;
constexpr DWORD REVOKE_ACCESS = 4;
constexpr DWORD NO_INHERITANCE = 0;
constexpr DWORD TRUSTEE_IS_SID = 0;
constexpr DWORD TRUSTEE_IS_WELL_KNOWN_GROUP = 5;
struct TRUSTEE {
  DWORD TrusteeForm = TRUSTEE_IS_SID;
  DWORD TrusteeType = 0;
  std::string Sid;
};
struct EXPLICIT_ACCESS {
  DWORD grfAccessPermissions = 0;
  DWORD grfAccessMode = GRANT_ACCESS;
  DWORD grfInheritance = NO_INHERITANCE;
  TRUSTEE Trustee;
};
DWORD GetNamedSecurityInfo(const std::string& objectName, DWORD objectType, DWORD securityInfo,
                           std::vector<ACCESS_ACE>& dacl);
// GRANT_ACCESS adds the rights to the trustee's allowing entry of the same
// inheritance (or a new one), SET_ACCESS replaces the trustee's entries,
// DENY_ACCESS adds a denying entry, REVOKE_ACCESS removes the trustee's
// entries; denying entries come first in the result.
DWORD SetEntriesInAcl(const std::vector<EXPLICIT_ACCESS>& entries, const std::vector<ACCESS_ACE>* oldAcl,
                      std::vector<ACCESS_ACE>& newAcl);
DWORD SetNamedSecurityInfo(const std::string& objectName, DWORD objectType, DWORD securityInfo,
                           const std::vector<ACCESS_ACE>& dacl);

// Restarting the machine
BOOL ExitWindowsEx(UINT flags, DWORD reason);

// Memory
void* VirtualAlloc(void* address, std::size_t size, DWORD allocationType, DWORD protect);
BOOL VirtualFree(void* address, std::size_t size, DWORD freeType);

// Code page
BOOL IsDBCSLeadByte(BYTE testChar);
// Index of the character before position `at` of s, stepping over double-byte characters.
std::size_t CharPrev(const std::string& s, std::size_t at);
std::size_t CharNext(const std::string& s, std::size_t at);

// Time
void GetSystemTimeAsFileTime(FILETIME& time);
void GetSystemTime(SYSTEMTIME& time);
void GetLocalTime(SYSTEMTIME& time);
BOOL FileTimeToSystemTime(const FILETIME& fileTime, SYSTEMTIME& systemTime);
BOOL SystemTimeToFileTime(const SYSTEMTIME& systemTime, FILETIME& fileTime);
BOOL FileTimeToLocalFileTime(const FILETIME& fileTime, FILETIME& localFileTime);
BOOL LocalFileTimeToFileTime(const FILETIME& localFileTime, FILETIME& fileTime);
LONG CompareFileTime(const FILETIME& first, const FILETIME& second);
DWORD GetTickCount();
void Sleep(DWORD milliseconds);

}  // namespace win
