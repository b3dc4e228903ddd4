// A Host that forwards every call to the real one and makes chosen calls fail,
// for reliability tests: "the third CreateFile from now fails with
// ERROR_DISK_FULL". A failed call never reaches the real host and answers the
// way the Win32 call answers a failure.
#pragma once

#include <cstddef>
#include <memory>
#include <mutex>
#include <vector>

#include "win/Host.h"

namespace win {

// The Host calls that can fail in Win32, in the order of Host.h. The calls
// that Win32 cannot fail (the void ones, GetCommandLine, GetTickCount, the
// language and code page queries) are forwarded without being counted.
#define CV_HOST_CALLS(X)     \
  X(CreateFile)              \
  X(ReadFile)                \
  X(WriteFile)               \
  X(SetFilePointerEx)        \
  X(GetFileSizeEx)           \
  X(SetEndOfFile)            \
  X(FlushFileBuffers)        \
  X(GetFileTime)             \
  X(SetFileTime)             \
  X(CloseHandle)             \
  X(GetFileAttributes)       \
  X(SetFileAttributes)       \
  X(CreateDirectory)         \
  X(CreatePrivateDirectory)  \
  X(RemoveDirectory)         \
  X(DeleteFile)              \
  X(MoveFileEx)              \
  X(CopyFile)                \
  X(FindFirstFile)           \
  X(FindNextFile)            \
  X(FindClose)               \
  X(GetFullPathName)         \
  X(GetShortPathName)        \
  X(GetCurrentDirectory)     \
  X(SetCurrentDirectory)     \
  X(GetDiskFreeSpaceEx)      \
  X(GetWindowsDirectory)     \
  X(GetSystemDirectory)      \
  X(RegOpenKeyEx)            \
  X(RegCreateKeyEx)          \
  X(RegCloseKey)             \
  X(RegQueryValueEx)         \
  X(RegSetValueEx)           \
  X(RegDeleteValue)          \
  X(RegDeleteKey)            \
  X(RegEnumKeyEx)            \
  X(RegEnumValue)            \
  X(RegQueryInfoKey)         \
  X(RegFlushKey)             \
  X(GetProfileSectionNames)  \
  X(GetProfileKeyNames)      \
  X(GetProfileValue)         \
  X(WriteProfileValue)       \
  X(GetEnvironmentVariable)  \
  X(SetEnvironmentVariable)  \
  X(GetVersionEx)            \
  X(GetComputerName)         \
  X(GetUserName)             \
  X(GetSystemMetrics)        \
  X(CheckTokenMembership)    \
  X(GetTokenGroups)          \
  X(SHGetFolderPath)         \
  X(LoadHostLibrary)         \
  X(CreateProcess)           \
  X(WaitForMultipleObjects)  \
  X(GetExitCodeProcess)      \
  X(WaitForInputIdle)        \
  X(CreateMutex)             \
  X(OpenMutex)               \
  X(ShellExecute)            \
  X(SaveShellLink)           \
  X(AddFontResource)         \
  X(RemoveFontResource)      \
  X(GetNamedSecurityInfo)    \
  X(SetNamedSecurityInfo)    \
  X(ExitWindowsEx)           \
  X(VirtualAlloc)            \
  X(VirtualFree)             \
  X(FileTimeToLocalFileTime) \
  X(LocalFileTimeToFileTime)

// Values run from 0 in list order without gaps (CreateFile is 0, ReadFile is 1), which lets a
// HostCall serve as an index into Counts_. An enumerator with an explicit value would break that.
enum class HostCall {
#define CV_HOST_CALL_ENUMERATOR(name) name,
  CV_HOST_CALLS(CV_HOST_CALL_ENUMERATOR)
#undef CV_HOST_CALL_ENUMERATOR
};

// Each list entry contributes one +1, so a list of three names would expand to 0 +1 +1 +1, which
// is 3. The enum and the count come from the same list and so stay in step when a call is added.
inline constexpr std::size_t HostCallCount = 0
#define CV_HOST_CALL_ONE(name) +1
    CV_HOST_CALLS(CV_HOST_CALL_ONE)
#undef CV_HOST_CALL_ONE
    ;

// The method's name, for messages ("CreateFile").
const char* HostCallName(HostCall call);

// Decorator over an owned Host. A call in CV_HOST_CALLS goes through TakeFault, which counts it
// and gives either the error code to fail with or 0 to forward it to Inner_. Host's methods are
// pure virtual, so one added there needs an override here, and an entry in the list if tests are
// to make it fail.
class FaultInjectingHost : public Host {
 public:
  // Takes ownership of the host to wrap. The installed one can be obtained with
  // InstallHost(nullptr); until the wrapper is installed in its place, CurrentHost throws.
  explicit FaultInjectingHost(std::unique_ptr<Host> inner);

  // Makes the callNumber-th call of that kind from now on (1 = the next one)
  // fail with errorCode, once. Several rules may wait at the same time; when
  // two name the same call, the one set first fires. Throws
  // std::invalid_argument for callNumber 0 or errorCode 0 (a failure that
  // reports success).
  void FailCall(HostCall call, unsigned callNumber, DWORD errorCode);
  // Calls of that kind so far, failed ones included.
  unsigned CallCount(HostCall call) const;
  // Calls made through this reference bypass the wrapper: they are not counted and meet no rule.
  // Ownership stays here.
  Host& Inner() { return *Inner_; }

  // Win32 reports failure here as INVALID_HANDLE_VALUE, whereas CreateMutex and OpenMutex report
  // it as a null handle.
  HANDLE CreateFile(const std::string& fileName, DWORD desiredAccess, DWORD shareMode,
                    DWORD creationDisposition, DWORD flagsAndAttributes) override;
  // An injected fault is a FALSE result, which differs from end of file: there ReadFile succeeds
  // with 0 bytes read.
  BOOL ReadFile(HANDLE file, void* buffer, DWORD bytesToRead, DWORD* bytesRead) override;
  BOOL WriteFile(HANDLE file, const void* buffer, DWORD bytesToWrite, DWORD* bytesWritten) override;
  BOOL SetFilePointerEx(HANDLE file, LONGLONG distance, LONGLONG* newPosition, DWORD moveMethod) override;
  BOOL GetFileSizeEx(HANDLE file, LONGLONG* size) override;
  BOOL SetEndOfFile(HANDLE file) override;
  BOOL FlushFileBuffers(HANDLE file) override;
  BOOL GetFileTime(HANDLE file, FILETIME* creation, FILETIME* lastAccess, FILETIME* lastWrite) override;
  BOOL SetFileTime(HANDLE file, const FILETIME* creation, const FILETIME* lastAccess,
                   const FILETIME* lastWrite) override;
  // A failed close is not passed on, so the handle stays open in the real host until a later call
  // closes it. The same holds for FindClose, RegCloseKey and VirtualFree.
  BOOL CloseHandle(HANDLE object) override;
  // Failure is INVALID_FILE_ATTRIBUTES (0xFFFFFFFF), not 0.
  DWORD GetFileAttributes(const std::string& fileName) override;
  BOOL SetFileAttributes(const std::string& fileName, DWORD attributes) override;
  BOOL CreateDirectory(const std::string& pathName) override;
  BOOL CreatePrivateDirectory(const std::string& pathName) override;
  BOOL RemoveDirectory(const std::string& pathName) override;
  BOOL DeleteFile(const std::string& fileName) override;
  BOOL MoveFileEx(const std::string& existingFileName, const std::string& newFileName, DWORD flags) override;
  BOOL CopyFile(const std::string& existingFileName, const std::string& newFileName, BOOL failIfExists) override;
  HANDLE FindFirstFile(const std::string& fileName, WIN32_FIND_DATA& findData) override;
  // A listing normally ends with FALSE and ERROR_NO_MORE_FILES, so a rule with that code looks
  // like an early end of the directory, and a different code looks like a real error.
  BOOL FindNextFile(HANDLE findFile, WIN32_FIND_DATA& findData) override;
  BOOL FindClose(HANDLE findFile) override;
  BOOL GetFullPathName(const std::string& fileName, std::string& fullPath) override;
  BOOL GetShortPathName(const std::string& longPath, std::string& shortPath) override;
  BOOL GetCurrentDirectory(std::string& path) override;
  BOOL SetCurrentDirectory(const std::string& path) override;
  BOOL GetDiskFreeSpaceEx(const std::string& directoryName, ULONGLONG* freeBytesAvailable, ULONGLONG* totalBytes,
                          ULONGLONG* totalFreeBytes) override;
  std::string GetWindowsDirectory() override;
  std::string GetSystemDirectory() override;

  // Registry calls return the error code itself, so callers find a rule's code in the result, not
  // in the last error.
  LONG RegOpenKeyEx(HKEY key, const std::string& subKey, DWORD options, REGSAM desired, HKEY& result) override;
  LONG RegCreateKeyEx(HKEY key, const std::string& subKey, const std::string& className, DWORD options,
                      REGSAM desired, HKEY& result, DWORD* disposition) override;
  LONG RegCloseKey(HKEY key) override;
  LONG RegQueryValueEx(HKEY key, const std::string& valueName, DWORD* type, std::vector<BYTE>* data) override;
  LONG RegSetValueEx(HKEY key, const std::string& valueName, DWORD type, const BYTE* data, DWORD size) override;
  LONG RegDeleteValue(HKEY key, const std::string& valueName) override;
  LONG RegDeleteKey(HKEY key, const std::string& subKey) override;
  // ERROR_NO_MORE_ITEMS is the regular end of an enumeration; a rule using it shortens the list
  // instead of signalling trouble.
  LONG RegEnumKeyEx(HKEY key, DWORD index, std::string& name) override;
  LONG RegEnumValue(HKEY key, DWORD index, std::string& valueName, DWORD* type, std::vector<BYTE>* data) override;
  LONG RegQueryInfoKey(HKEY key, REG_KEY_INFO& info) override;
  LONG RegFlushKey(HKEY key) override;

  std::vector<std::string> GetProfileSectionNames(const std::string& fileName) override;
  std::vector<std::string> GetProfileKeyNames(const std::string& fileName, const std::string& section) override;
  // The return type has one way to say "no value", so the result alone does not tell a failure
  // from a missing key.
  std::optional<std::string> GetProfileValue(const std::string& fileName, const std::string& section,
                                             const std::string& key) override;
  BOOL WriteProfileValue(const std::string& fileName, const std::optional<std::string>& section,
                         const std::optional<std::string>& key, const std::optional<std::string>& value) override;

  // Not in CV_HOST_CALLS, so there is no HostCall value with which to count it or set a rule for
  // it.
  std::string GetCommandLine() override;
  std::optional<std::string> GetEnvironmentVariable(const std::string& name) override;
  BOOL SetEnvironmentVariable(const std::string& name, const std::optional<std::string>& value) override;

  BOOL GetVersionEx(OSVERSIONINFOEX& info) override;
  BOOL GetComputerName(std::string& name) override;
  BOOL GetUserName(std::string& name) override;
  LANGID GetUserDefaultLangID() override;
  LANGID GetUserDefaultUILanguage() override;
  LANGID GetSystemDefaultLangID() override;
  UINT GetACP() override;
  int GetSystemMetrics(int index) override;
  // Two separate answers: the BOOL says whether the check worked, isMember says what it found.
  BOOL CheckTokenMembership(const std::string& sid, BOOL& isMember) override;
  BOOL GetTokenGroups(std::vector<SID_AND_ATTRIBUTES>& groups) override;
  // An HRESULT signals failure by its top bit. A bare Win32 code such as 5 would read as success;
  // its HRESULT form is 0x80070005.
  HRESULT SHGetFolderPath(int csidl, DWORD flags, std::string& path) override;
  // Has no entry in CV_HOST_CALLS either, so FailCall cannot name it.
  std::string GetModuleFileName() override;
  std::unique_ptr<HostLibrary> LoadHostLibrary(const std::string& fileName) override;
  BOOL CreateProcess(const std::string& applicationName, const std::string& commandLine, BOOL inheritHandles,
                     DWORD creationFlags, const std::string& currentDirectory, const STARTUPINFO& startupInfo,
                     PROCESS_INFORMATION& processInformation) override;
  // Failure is WAIT_FAILED (0xFFFFFFFF); WAIT_TIMEOUT (258) is an ordinary outcome, not an error.
  DWORD WaitForMultipleObjects(const std::vector<HANDLE>& handles, BOOL waitAll, DWORD milliseconds) override;
  BOOL GetExitCodeProcess(HANDLE process, DWORD& exitCode) override;
  DWORD WaitForInputIdle(HANDLE process, DWORD milliseconds) override;
  // The last error is also set on success (ERROR_ALREADY_EXISTS for an existing name), so only the
  // null handle marks a failure.
  HANDLE CreateMutex(const std::string& name) override;
  HANDLE OpenMutex(DWORD desiredAccess, const std::string& name) override;
  // Results above 32 mean success, so a code such as ERROR_DISK_FULL (112) would read as success
  // if returned as it is, while 2 or 5 reads as a failure.
  DWORD ShellExecute(const std::string& operation, const std::string& file, const std::string& parameters,
                     const std::string& directory, int showCmd) override;
  HRESULT SaveShellLink(const SHELL_LINK& link, const std::string& fileName) override;
  int AddFontResource(const std::string& fileName) override;
  BOOL RemoveFontResource(const std::string& fileName) override;
  DWORD GetNamedSecurityInfo(const std::string& objectName, DWORD objectType, std::vector<ACCESS_ACE>& dacl) override;
  DWORD SetNamedSecurityInfo(const std::string& objectName, DWORD objectType,
                             const std::vector<ACCESS_ACE>& dacl) override;
  // A rule lets a refused restart be tested without restarting; with no matching rule the request
  // goes on to the inner host.
  BOOL ExitWindowsEx(UINT flags, DWORD reason) override;
  void* VirtualAlloc(void* address, std::size_t size, DWORD allocationType, DWORD protect) override;
  BOOL VirtualFree(void* address, std::size_t size, DWORD freeType) override;

  void GetSystemTimeAsFileTime(FILETIME& time) override;
  BOOL FileTimeToLocalFileTime(const FILETIME& fileTime, FILETIME& localFileTime) override;
  BOOL LocalFileTimeToFileTime(const FILETIME& localFileTime, FILETIME& fileTime) override;
  DWORD GetTickCount() override;
  void Sleep(DWORD milliseconds) override;

 private:
  struct Rule {
    HostCall Call;
    // An absolute count, not a distance: if two calls of this kind were counted before FailCall
    // asks for the third from now, the value is 2 + 3 = 5.
    unsigned FailingCall;  // the value CallCount reaches with the failing call
    // Nonzero, because TakeFault uses 0 to mean "forward the call".
    DWORD ErrorCode;
  };

  // Counts the call; the error code it must fail with, or 0 to forward it.
  DWORD TakeFault(HostCall call);

  std::unique_ptr<Host> Inner_;
  // Mutable so that the const CallCount can lock it. Counting a call and matching its rule belong
  // under one lock, or two threads could confuse which of them made the failing call.
  mutable std::mutex Mutex_;  // engine helper threads call the host too
  // Indexed by the HostCall value; the initializer starts each kind at zero.
  unsigned Counts_[HostCallCount] = {};
  // Kept in the order the rules were set, which decides between two rules for the same call.
  std::vector<Rule> Rules_;
};

}  // namespace win
