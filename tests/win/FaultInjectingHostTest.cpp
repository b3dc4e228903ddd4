// The fault-injecting host must fail exactly the call it was told to, answer
// as Win32 answers that failure, keep the real host out of it, and forward
// everything else untouched.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "win/Constants.h"
#include "win/ErrorCodes.h"
#include "win/FaultInjectingHost.h"
#include "win/LastError.h"

namespace {

using namespace win;

// Succeeds at everything and writes down which method was called.
class RecordingHost : public Host {
 public:
  // Names in the order the calls arrive. They must match HostCallName exactly, because
  // EveryKindFailsOnlyItsOwnMethod compares this log with that function's answer.
  std::vector<std::string> Calls;

  // Handles returned here are made-up numbers that only have to differ from the failure answer,
  // which for this call is INVALID_HANDLE_VALUE.
  HANDLE CreateFile(const std::string&, DWORD, DWORD, DWORD, DWORD) override { return Record("CreateFile", 0x10); }
  BOOL ReadFile(HANDLE, void* buffer, DWORD bytesToRead, DWORD* bytesRead) override {
    // Fills the whole request and claims a full read, so a forwarded 3-byte read yields "rrr" and
    // a count of 3. The buffer must really hold bytesToRead bytes, and bytesRead must not be null.
    std::memset(buffer, 'r', bytesToRead);
    *bytesRead = bytesToRead;
    return Record("ReadFile", TRUE);
  }
  // The written count is left alone. ReadFile, RegOpenKeyEx and GetVersionEx are the only methods
  // here that fill in an output argument, so a test must not expect data from the others.
  BOOL WriteFile(HANDLE, const void*, DWORD, DWORD*) override { return Record("WriteFile", TRUE); }
  BOOL SetFilePointerEx(HANDLE, LONGLONG, LONGLONG*, DWORD) override { return Record("SetFilePointerEx", TRUE); }
  BOOL GetFileSizeEx(HANDLE, LONGLONG*) override { return Record("GetFileSizeEx", TRUE); }
  BOOL SetEndOfFile(HANDLE) override { return Record("SetEndOfFile", TRUE); }
  BOOL FlushFileBuffers(HANDLE) override { return Record("FlushFileBuffers", TRUE); }
  BOOL GetFileTime(HANDLE, FILETIME*, FILETIME*, FILETIME*) override { return Record("GetFileTime", TRUE); }
  BOOL SetFileTime(HANDLE, const FILETIME*, const FILETIME*, const FILETIME*) override {
    return Record("SetFileTime", TRUE);
  }
  BOOL CloseHandle(HANDLE) override { return Record("CloseHandle", TRUE); }
  // Must be something other than INVALID_FILE_ATTRIBUTES, which is how this call reports failure.
  DWORD GetFileAttributes(const std::string&) override { return Record("GetFileAttributes", FILE_ATTRIBUTE_NORMAL); }
  BOOL SetFileAttributes(const std::string&, DWORD) override { return Record("SetFileAttributes", TRUE); }
  BOOL CreateDirectory(const std::string&) override { return Record("CreateDirectory", TRUE); }
  BOOL CreatePrivateDirectory(const std::string&) override { return Record("CreatePrivateDirectory", TRUE); }
  BOOL RemoveDirectory(const std::string&) override { return Record("RemoveDirectory", TRUE); }
  BOOL DeleteFile(const std::string&) override { return Record("DeleteFile", TRUE); }
  BOOL MoveFileEx(const std::string&, const std::string&, DWORD) override { return Record("MoveFileEx", TRUE); }
  BOOL CopyFile(const std::string&, const std::string&, BOOL) override { return Record("CopyFile", TRUE); }
  HANDLE FindFirstFile(const std::string&, WIN32_FIND_DATA&) override { return Record("FindFirstFile", 0x20); }
  BOOL FindNextFile(HANDLE, WIN32_FIND_DATA&) override { return Record("FindNextFile", TRUE); }
  BOOL FindClose(HANDLE) override { return Record("FindClose", TRUE); }
  BOOL GetFullPathName(const std::string&, std::string&) override { return Record("GetFullPathName", TRUE); }
  BOOL GetShortPathName(const std::string&, std::string&) override { return Record("GetShortPathName", TRUE); }
  BOOL GetCurrentDirectory(std::string&) override { return Record("GetCurrentDirectory", TRUE); }
  BOOL SetCurrentDirectory(const std::string&) override { return Record("SetCurrentDirectory", TRUE); }
  BOOL GetDiskFreeSpaceEx(const std::string&, ULONGLONG*, ULONGLONG*, ULONGLONG*) override {
    return Record("GetDiskFreeSpaceEx", TRUE);
  }
  // Has to be non-empty, since an empty string is what the matching case takes for a failure.
  std::string GetWindowsDirectory() override { return Record("GetWindowsDirectory", std::string("C:\\windows")); }
  std::string GetSystemDirectory() override {
    return Record("GetSystemDirectory", std::string("C:\\windows\\system32"));
  }

  LONG RegOpenKeyEx(HKEY, const std::string&, DWORD, REGSAM, HKEY& result) override {
    // A recognisable key, so that ForwardsArgumentsAndResultsUntouched can tell that the caller's
    // own variable was passed through by reference.
    result = 0x1234;
    // Registry methods return the error code itself instead of TRUE or FALSE, so success is
    // ERROR_SUCCESS. The cast makes Record deduce LONG, the method's return type.
    return Record("RegOpenKeyEx", LONG(ERROR_SUCCESS));
  }
  LONG RegCreateKeyEx(HKEY, const std::string&, const std::string&, DWORD, REGSAM, HKEY&, DWORD*) override {
    return Record("RegCreateKeyEx", LONG(ERROR_SUCCESS));
  }
  LONG RegCloseKey(HKEY) override { return Record("RegCloseKey", LONG(ERROR_SUCCESS)); }
  LONG RegQueryValueEx(HKEY, const std::string&, DWORD*, std::vector<BYTE>*) override {
    return Record("RegQueryValueEx", LONG(ERROR_SUCCESS));
  }
  LONG RegSetValueEx(HKEY, const std::string&, DWORD, const BYTE*, DWORD) override {
    return Record("RegSetValueEx", LONG(ERROR_SUCCESS));
  }
  LONG RegDeleteValue(HKEY, const std::string&) override { return Record("RegDeleteValue", LONG(ERROR_SUCCESS)); }
  LONG RegDeleteKey(HKEY, const std::string&) override { return Record("RegDeleteKey", LONG(ERROR_SUCCESS)); }
  LONG RegEnumKeyEx(HKEY, DWORD, std::string&) override { return Record("RegEnumKeyEx", LONG(ERROR_SUCCESS)); }
  LONG RegEnumValue(HKEY, DWORD, std::string&, DWORD*, std::vector<BYTE>*) override {
    return Record("RegEnumValue", LONG(ERROR_SUCCESS));
  }
  LONG RegQueryInfoKey(HKEY, REG_KEY_INFO&) override { return Record("RegQueryInfoKey", LONG(ERROR_SUCCESS)); }
  LONG RegFlushKey(HKEY) override { return Record("RegFlushKey", LONG(ERROR_SUCCESS)); }

  std::vector<std::string> GetProfileSectionNames(const std::string&) override {
    // One entry is enough to tell this answer from a failure, which is an empty list.
    return Record("GetProfileSectionNames", std::vector<std::string>{"Setup"});
  }
  std::vector<std::string> GetProfileKeyNames(const std::string&, const std::string&) override {
    return Record("GetProfileKeyNames", std::vector<std::string>{"Key"});
  }
  std::optional<std::string> GetProfileValue(const std::string&, const std::string&, const std::string&) override {
    // The optional must hold a value, because an empty one counts as the failure answer.
    return Record("GetProfileValue", std::optional<std::string>("value"));
  }
  BOOL WriteProfileValue(const std::string&, const std::optional<std::string>&, const std::optional<std::string>&,
                         const std::optional<std::string>&) override {
    return Record("WriteProfileValue", TRUE);
  }

  std::string GetCommandLine() override { return Record("GetCommandLine", std::string("setup.exe")); }
  std::optional<std::string> GetEnvironmentVariable(const std::string&) override {
    return Record("GetEnvironmentVariable", std::optional<std::string>("C:\\temp"));
  }
  BOOL SetEnvironmentVariable(const std::string&, const std::optional<std::string>&) override {
    return Record("SetEnvironmentVariable", TRUE);
  }

  BOOL GetVersionEx(OSVERSIONINFOEX& info) override {
    // The one field that is set; the forwarding test reads it back to see that info reached this
    // host.
    info.dwMajorVersion = 6;
    return Record("GetVersionEx", TRUE);
  }
  BOOL GetComputerName(std::string&) override { return Record("GetComputerName", TRUE); }
  BOOL GetUserName(std::string&) override { return Record("GetUserName", TRUE); }
  LANGID GetUserDefaultLangID() override { return Record("GetUserDefaultLangID", LANGID(0x409)); }
  LANGID GetUserDefaultUILanguage() override { return Record("GetUserDefaultUILanguage", LANGID(0x409)); }
  LANGID GetSystemDefaultLangID() override { return Record("GetSystemDefaultLangID", LANGID(0x409)); }
  UINT GetACP() override { return Record("GetACP", UINT(1252)); }
  // Any non-zero number would do, as zero is this call's failure answer.
  int GetSystemMetrics(int) override { return Record("GetSystemMetrics", 1024); }
  BOOL CheckTokenMembership(const std::string&, BOOL&) override { return Record("CheckTokenMembership", TRUE); }
  BOOL GetTokenGroups(std::vector<SID_AND_ATTRIBUTES>&) override { return Record("GetTokenGroups", TRUE); }
  HRESULT SHGetFolderPath(int, DWORD, std::string&) override { return Record("SHGetFolderPath", S_OK); }
  std::string GetModuleFileName() override { return Record("GetModuleFileName", std::string("C:\\setup.exe")); }
  std::unique_ptr<HostLibrary> LoadHostLibrary(const std::string&) override {
    // Only the library pointer matters to the tests, so every export lookup may answer null.
    struct NoExports : HostLibrary {
      void* GetProcAddress(const std::string&) override { return nullptr; }
    };
    return Record("LoadHostLibrary", std::unique_ptr<HostLibrary>(std::make_unique<NoExports>()));
  }
  BOOL CreateProcess(const std::string&, const std::string&, BOOL, DWORD, const std::string&, const STARTUPINFO&,
                     PROCESS_INFORMATION&) override {
    return Record("CreateProcess", TRUE);
  }
  DWORD WaitForMultipleObjects(const std::vector<HANDLE>&, BOOL, DWORD) override {
    // Differs from WAIT_FAILED, the value the matching case looks for.
    return Record("WaitForMultipleObjects", WAIT_OBJECT_0);
  }
  BOOL GetExitCodeProcess(HANDLE, DWORD&) override { return Record("GetExitCodeProcess", TRUE); }
  DWORD WaitForInputIdle(HANDLE, DWORD) override { return Record("WaitForInputIdle", DWORD(0)); }
  // A mutex call signals failure with 0, not with INVALID_HANDLE_VALUE, so success here needs a
  // non-zero handle.
  HANDLE CreateMutex(const std::string&) override { return Record("CreateMutex", HANDLE(0x30)); }
  HANDLE OpenMutex(DWORD, const std::string&) override { return Record("OpenMutex", HANDLE(0x30)); }
  DWORD ShellExecute(const std::string&, const std::string&, const std::string&, const std::string&, int) override {
    // ShellExecute reports success with a value above 32, so 42 passes and anything from 0 to 32
    // would be read as a failure.
    return Record("ShellExecute", DWORD(42));
  }
  HRESULT SaveShellLink(const SHELL_LINK&, const std::string&) override { return Record("SaveShellLink", S_OK); }
  int AddFontResource(const std::string&) override { return Record("AddFontResource", 1); }
  BOOL RemoveFontResource(const std::string&) override { return Record("RemoveFontResource", TRUE); }
  DWORD GetNamedSecurityInfo(const std::string&, DWORD, std::vector<ACCESS_ACE>&) override {
    return Record("GetNamedSecurityInfo", ERROR_SUCCESS);
  }
  DWORD SetNamedSecurityInfo(const std::string&, DWORD, const std::vector<ACCESS_ACE>&) override {
    return Record("SetNamedSecurityInfo", ERROR_SUCCESS);
  }
  BOOL ExitWindowsEx(UINT, DWORD) override { return Record("ExitWindowsEx", TRUE); }

  // Returns nothing, so there is no result to hand to Record and the name is logged directly.
  // Sleep does the same.
  void GetSystemTimeAsFileTime(FILETIME&) override { Calls.push_back("GetSystemTimeAsFileTime"); }
  BOOL FileTimeToLocalFileTime(const FILETIME&, FILETIME&) override { return Record("FileTimeToLocalFileTime", TRUE); }
  BOOL LocalFileTimeToFileTime(const FILETIME&, FILETIME&) override { return Record("LocalFileTimeToFileTime", TRUE); }
  DWORD GetTickCount() override { return Record("GetTickCount", DWORD(1000)); }
  // Returns at once without waiting, which keeps the tests fast whatever time is asked for.
  void Sleep(DWORD) override { Calls.push_back("Sleep"); }
  void* VirtualAlloc(void*, std::size_t, DWORD, DWORD) override {
    // Any non-null pointer means success, and the address of the log is one at hand. No memory of
    // the requested size stands behind it, so a test must not write through it.
    return Record("VirtualAlloc", static_cast<void*>(&Calls));
  }
  BOOL VirtualFree(void*, std::size_t, DWORD) override { return Record("VirtualFree", TRUE); }

 private:
  // Logs the name and hands the result back in one expression, which lets most overrides be a
  // single return statement. Result is taken by value and returned from the parameter, so it is
  // moved out and move-only types such as the library's unique_ptr work too.
  template <typename Result>
  Result Record(const char* name, Result result) {
    Calls.push_back(name);
    return result;
  }
};

// The code planted by the table-driven test. It must be non-zero, both because FailCall rejects
// ERROR_SUCCESS and because the test resets the last error to 0 and has to see the difference.
constexpr DWORD Injected = ERROR_DISK_FULL;

// Puts a FaultInjectingHost in front of a RecordingHost. Tests call through Faulty and look at
// Inner to learn what got past it. GoogleTest builds a new fixture for each test, so logs, counts
// and rules do not carry over from one test to the next.
class FaultInjectingHostTest : public ::testing::Test {
 protected:
  FaultInjectingHostTest() {
    auto recording = std::make_unique<RecordingHost>();
    // Taken before the move below, after which recording is null.
    Inner = recording.get();
    Faulty = std::make_unique<FaultInjectingHost>(std::move(recording));
  }

  // Does not own the recorder. Ownership went to the FaultInjectingHost, so this pointer is usable
  // only while Faulty is alive.
  RecordingHost* Inner;
  std::unique_ptr<FaultInjectingHost> Faulty;
};

// One call of each kind, and whether its result is the failure answer for Injected.
struct CallCase {
  HostCall Call;
  // True when the code must be found with GetLastError. False when the return value itself carries
  // it, in which case the last error must stay as it was.
  bool ReportsThroughLastError;
  // Makes the call with fixed arguments and returns true if the result is the failure answer. The
  // table test runs it twice per kind, first expecting false from a forwarded call and then true
  // from a failed one, so it must be repeatable.
  std::function<bool(Host&)> AnsweredFailure;
};

// Built once, on first use, by a lambda that is called on the spot; later calls return the same
// vector. A new HostCall needs an entry here, or HasACaseForEveryKind fails.
const std::vector<CallCase>& AllCalls() {
  static const std::vector<CallCase> cases = [] {
    FILETIME time;
    std::vector<CallCase> c;
    // For calls that answer with FALSE, null, an empty value or another marker and leave the code
    // in the last error.
    auto bySetLastError = [&c](HostCall call, std::function<bool(Host&)> answeredFailure) {
      c.push_back({call, true, std::move(answeredFailure)});
    };
    // For calls whose return value is the code, either as it is or wrapped in an HRESULT.
    auto byResult = [&c](HostCall call, std::function<bool(Host&)> answeredFailure) {
      c.push_back({call, false, std::move(answeredFailure)});
    };
    bySetLastError(HostCall::CreateFile, [](Host& h) {
      return h.CreateFile("C:\\a", GENERIC_READ, 0, OPEN_EXISTING, 0) == INVALID_HANDLE_VALUE;
    });
    // The buffer size and the requested count must agree, because the recording host writes all 4
    // bytes when the call is forwarded.
    bySetLastError(HostCall::ReadFile, [](Host& h) {
      char buffer[4];
      DWORD read = 0;
      return h.ReadFile(0x10, buffer, 4, &read) == FALSE;
    });
    bySetLastError(HostCall::WriteFile, [](Host& h) {
      DWORD written = 0;
      return h.WriteFile(0x10, "abcd", 4, &written) == FALSE;
    });
    bySetLastError(HostCall::SetFilePointerEx,
                   [](Host& h) { return h.SetFilePointerEx(0x10, 0, nullptr, FILE_BEGIN) == FALSE; });
    bySetLastError(HostCall::GetFileSizeEx, [](Host& h) {
      LONGLONG size;
      return h.GetFileSizeEx(0x10, &size) == FALSE;
    });
    bySetLastError(HostCall::SetEndOfFile, [](Host& h) { return h.SetEndOfFile(0x10) == FALSE; });
    bySetLastError(HostCall::FlushFileBuffers, [](Host& h) { return h.FlushFileBuffers(0x10) == FALSE; });
    // The lambda keeps its own copy of time, since the local is gone once the table is built. It
    // is mutable because a captured copy is otherwise const and could not be passed as an output
    // pointer.
    bySetLastError(HostCall::GetFileTime,
                   [time](Host& h) mutable { return h.GetFileTime(0x10, nullptr, nullptr, &time) == FALSE; });
    // No mutable is needed here, as SetFileTime takes its times through pointers to const.
    bySetLastError(HostCall::SetFileTime,
                   [time](Host& h) { return h.SetFileTime(0x10, nullptr, nullptr, &time) == FALSE; });
    bySetLastError(HostCall::CloseHandle, [](Host& h) { return h.CloseHandle(0x10) == FALSE; });
    bySetLastError(HostCall::GetFileAttributes,
                   [](Host& h) { return h.GetFileAttributes("C:\\a") == INVALID_FILE_ATTRIBUTES; });
    bySetLastError(HostCall::SetFileAttributes,
                   [](Host& h) { return h.SetFileAttributes("C:\\a", FILE_ATTRIBUTE_READONLY) == FALSE; });
    bySetLastError(HostCall::CreateDirectory, [](Host& h) { return h.CreateDirectory("C:\\d") == FALSE; });
    bySetLastError(HostCall::CreatePrivateDirectory,
                   [](Host& h) { return h.CreatePrivateDirectory("C:\\d") == FALSE; });
    bySetLastError(HostCall::RemoveDirectory, [](Host& h) { return h.RemoveDirectory("C:\\d") == FALSE; });
    bySetLastError(HostCall::DeleteFile, [](Host& h) { return h.DeleteFile("C:\\a") == FALSE; });
    bySetLastError(HostCall::MoveFileEx, [](Host& h) { return h.MoveFileEx("C:\\a", "C:\\b", 0) == FALSE; });
    bySetLastError(HostCall::CopyFile, [](Host& h) { return h.CopyFile("C:\\a", "C:\\b", TRUE) == FALSE; });
    // Like CreateFile, this search reports failure with INVALID_HANDLE_VALUE, while FindNextFile
    // and FindClose below answer FALSE.
    bySetLastError(HostCall::FindFirstFile, [](Host& h) {
      WIN32_FIND_DATA data;
      return h.FindFirstFile("C:\\*", data) == INVALID_HANDLE_VALUE;
    });
    bySetLastError(HostCall::FindNextFile, [](Host& h) {
      WIN32_FIND_DATA data;
      return h.FindNextFile(0x20, data) == FALSE;
    });
    bySetLastError(HostCall::FindClose, [](Host& h) { return h.FindClose(0x20) == FALSE; });
    bySetLastError(HostCall::GetFullPathName, [](Host& h) {
      std::string path;
      return h.GetFullPathName("a", path) == FALSE;
    });
    bySetLastError(HostCall::GetShortPathName, [](Host& h) {
      std::string path;
      return h.GetShortPathName("C:\\Program Files", path) == FALSE;
    });
    bySetLastError(HostCall::GetCurrentDirectory, [](Host& h) {
      std::string path;
      return h.GetCurrentDirectory(path) == FALSE;
    });
    bySetLastError(HostCall::SetCurrentDirectory, [](Host& h) { return h.SetCurrentDirectory("C:\\") == FALSE; });
    bySetLastError(HostCall::GetDiskFreeSpaceEx, [](Host& h) {
      ULONGLONG free;
      return h.GetDiskFreeSpaceEx("C:\\", &free, nullptr, nullptr) == FALSE;
    });
    // These two return the path itself and have no BOOL to turn false, so failure shows as an
    // empty string.
    bySetLastError(HostCall::GetWindowsDirectory, [](Host& h) { return h.GetWindowsDirectory().empty(); });
    bySetLastError(HostCall::GetSystemDirectory, [](Host& h) { return h.GetSystemDirectory().empty(); });

    // From here to RegFlushKey the returned LONG is the injected code. Injected is a DWORD, and
    // the cast keeps the comparison between values of the same signed type.
    byResult(HostCall::RegOpenKeyEx, [](Host& h) {
      HKEY key = 0;
      return h.RegOpenKeyEx(HKEY_LOCAL_MACHINE, "Software", 0, KEY_READ, key) == LONG(Injected);
    });
    byResult(HostCall::RegCreateKeyEx, [](Host& h) {
      HKEY key = 0;
      return h.RegCreateKeyEx(HKEY_CURRENT_USER, "Software\\X", "", 0, KEY_WRITE, key, nullptr) == LONG(Injected);
    });
    byResult(HostCall::RegCloseKey, [](Host& h) { return h.RegCloseKey(0x1234) == LONG(Injected); });
    byResult(HostCall::RegQueryValueEx, [](Host& h) {
      DWORD type;
      return h.RegQueryValueEx(0x1234, "v", &type, nullptr) == LONG(Injected);
    });
    // The size of 2 covers the letter and its terminating zero, which belongs to the data of a
    // REG_SZ value.
    byResult(HostCall::RegSetValueEx, [](Host& h) {
      const BYTE data[] = {'x', 0};
      return h.RegSetValueEx(0x1234, "v", REG_SZ, data, 2) == LONG(Injected);
    });
    byResult(HostCall::RegDeleteValue, [](Host& h) { return h.RegDeleteValue(0x1234, "v") == LONG(Injected); });
    byResult(HostCall::RegDeleteKey, [](Host& h) { return h.RegDeleteKey(0x1234, "k") == LONG(Injected); });
    byResult(HostCall::RegEnumKeyEx, [](Host& h) {
      std::string name;
      return h.RegEnumKeyEx(0x1234, 0, name) == LONG(Injected);
    });
    byResult(HostCall::RegEnumValue, [](Host& h) {
      std::string name;
      return h.RegEnumValue(0x1234, 0, name, nullptr, nullptr) == LONG(Injected);
    });
    byResult(HostCall::RegQueryInfoKey, [](Host& h) {
      REG_KEY_INFO info;
      return h.RegQueryInfoKey(0x1234, info) == LONG(Injected);
    });
    byResult(HostCall::RegFlushKey, [](Host& h) { return h.RegFlushKey(0x1234) == LONG(Injected); });

    // An empty list could also mean a file without sections, so the answer alone is ambiguous. The
    // table test settles it by checking the last error as well.
    bySetLastError(HostCall::GetProfileSectionNames,
                   [](Host& h) { return h.GetProfileSectionNames("setup.ini").empty(); });
    bySetLastError(HostCall::GetProfileKeyNames,
                   [](Host& h) { return h.GetProfileKeyNames("setup.ini", "Setup").empty(); });
    // Failure is an optional without a value, which stays distinct from a key whose value is an
    // empty string.
    bySetLastError(HostCall::GetProfileValue,
                   [](Host& h) { return !h.GetProfileValue("setup.ini", "Setup", "Key").has_value(); });
    bySetLastError(HostCall::WriteProfileValue, [](Host& h) {
      return h.WriteProfileValue("setup.ini", std::string("Setup"), std::string("Key"), std::string("v")) == FALSE;
    });
    bySetLastError(HostCall::GetEnvironmentVariable,
                   [](Host& h) { return !h.GetEnvironmentVariable("TEMP").has_value(); });
    bySetLastError(HostCall::SetEnvironmentVariable,
                   [](Host& h) { return h.SetEnvironmentVariable("X", std::string("1")) == FALSE; });

    bySetLastError(HostCall::GetVersionEx, [](Host& h) {
      OSVERSIONINFOEX info;
      return h.GetVersionEx(info) == FALSE;
    });
    bySetLastError(HostCall::GetComputerName, [](Host& h) {
      std::string name;
      return h.GetComputerName(name) == FALSE;
    });
    bySetLastError(HostCall::GetUserName, [](Host& h) {
      std::string name;
      return h.GetUserName(name) == FALSE;
    });
    bySetLastError(HostCall::GetSystemMetrics, [](Host& h) { return h.GetSystemMetrics(SM_CXSCREEN) == 0; });
    // Looks at the return value, which says whether the check worked, and not at member, which
    // would say what the check found. An account outside the group is not a failed call.
    bySetLastError(HostCall::CheckTokenMembership, [](Host& h) {
      BOOL member = FALSE;
      return h.CheckTokenMembership("S-1-5-32-544", member) == FALSE;
    });
    bySetLastError(HostCall::GetTokenGroups, [](Host& h) {
      std::vector<SID_AND_ATTRIBUTES> groups;
      return h.GetTokenGroups(groups) == FALSE;
    });
    // The code comes back wrapped. On Win32 ERROR_DISK_FULL is 112, or 0x70, so HRESULT_FROM_WIN32
    // turns it into 0x80070070, and a comparison with the bare code would not match.
    byResult(HostCall::SHGetFolderPath, [](Host& h) {
      std::string path;
      return h.SHGetFolderPath(CSIDL_APPDATA, SHGFP_TYPE_CURRENT, path) == HRESULT_FROM_WIN32(Injected);
    });
    bySetLastError(HostCall::LoadHostLibrary, [](Host& h) { return h.LoadHostLibrary("C:\\lib.so") == nullptr; });
    bySetLastError(HostCall::CreateProcess, [](Host& h) {
      PROCESS_INFORMATION started;
      return h.CreateProcess("", "\"C:\\a.exe\"", FALSE, 0, "", STARTUPINFO(), started) == FALSE;
    });
    // The failure answer is WAIT_FAILED, not FALSE. Zero would be wrong as a marker here, since
    // WAIT_OBJECT_0 is zero and means that the first handle was signalled.
    bySetLastError(HostCall::WaitForMultipleObjects,
                   [](Host& h) { return h.WaitForMultipleObjects({0x40}, FALSE, 0) == WAIT_FAILED; });
    bySetLastError(HostCall::GetExitCodeProcess, [](Host& h) {
      DWORD exitCode = 0;
      return h.GetExitCodeProcess(0x40, exitCode) == FALSE;
    });
    // Zero is the success answer of this wait, so a failure has to be WAIT_FAILED here too.
    bySetLastError(HostCall::WaitForInputIdle, [](Host& h) { return h.WaitForInputIdle(0x40, 0) == WAIT_FAILED; });
    bySetLastError(HostCall::CreateMutex, [](Host& h) { return h.CreateMutex("m") == 0; });
    bySetLastError(HostCall::OpenMutex, [](Host& h) { return h.OpenMutex(SYNCHRONIZE, "m") == 0; });
    // Tests the whole failure range and not one value, so the case does not depend on which number
    // up to 32 is chosen.
    bySetLastError(HostCall::ShellExecute,
                   [](Host& h) { return h.ShellExecute("open", "C:\\a.txt", "", "", SW_SHOWNORMAL) <= 32; });
    byResult(HostCall::SaveShellLink,
             [](Host& h) { return h.SaveShellLink(SHELL_LINK(), "C:\\a.lnk") == HRESULT_FROM_WIN32(Injected); });
    bySetLastError(HostCall::AddFontResource, [](Host& h) { return h.AddFontResource("a.ttf") == 0; });
    bySetLastError(HostCall::RemoveFontResource, [](Host& h) { return h.RemoveFontResource("a.ttf") == FALSE; });
    // The return type is already DWORD, so the code is compared without a cast. Like the registry
    // calls, this one leaves the last error alone.
    byResult(HostCall::GetNamedSecurityInfo, [](Host& h) {
      std::vector<ACCESS_ACE> dacl;
      return h.GetNamedSecurityInfo("C:\\a", SE_FILE_OBJECT, dacl) == Injected;
    });
    byResult(HostCall::SetNamedSecurityInfo,
             [](Host& h) { return h.SetNamedSecurityInfo("C:\\a", SE_FILE_OBJECT, {}) == Injected; });
    bySetLastError(HostCall::ExitWindowsEx, [](Host& h) { return h.ExitWindowsEx(EWX_REBOOT, 0) == FALSE; });
    bySetLastError(HostCall::VirtualAlloc,
                   [](Host& h) { return h.VirtualAlloc(nullptr, 4096, MEM_RESERVE, PAGE_NOACCESS) == nullptr; });
    bySetLastError(HostCall::VirtualFree, [](Host& h) { return h.VirtualFree(nullptr, 0, MEM_RELEASE) == FALSE; });

    // The same object serves as input and output, which works because the recording host writes
    // nothing to it.
    bySetLastError(HostCall::FileTimeToLocalFileTime,
                   [time](Host& h) mutable { return h.FileTimeToLocalFileTime(time, time) == FALSE; });
    bySetLastError(HostCall::LocalFileTimeToFileTime,
                   [time](Host& h) mutable { return h.LocalFileTimeToFileTime(time, time) == FALSE; });
    // The two helpers refer to c and end with this scope. The stored cases hold no reference to it
    // or to time, only copies, so they remain valid for the life of the table.
    return c;
  }();
  return cases;
}

// Checks the table itself, on which the next test relies. A second case for a kind makes insert
// report false and is named in the message; a kind without a case leaves the set smaller than
// HostCallCount.
TEST(HostCallTable, HasACaseForEveryKind) {
  std::set<HostCall> covered;
  for (const CallCase& c : AllCalls()) EXPECT_TRUE(covered.insert(c.Call).second) << HostCallName(c.Call);
  EXPECT_EQ(covered.size(), HostCallCount);
}

// Catches a method wired to another kind's counter or forwarded to the wrong inner method.
TEST_F(FaultInjectingHostTest, EveryKindFailsOnlyItsOwnMethod) {
  // All kinds share one pair of hosts, so a call counted under the wrong kind can show up as a
  // wrong count in another kind's turn.
  for (const CallCase& c : AllCalls()) {
    SCOPED_TRACE(HostCallName(c.Call));
    // Drops the entry left by the previous kind, so that the log describes this kind alone.
    Inner->Calls.clear();
    // No rule is waiting at this point, because the one set for the previous kind was used up by
    // its second call. The call must therefore go through and succeed.
    EXPECT_FALSE(c.AnsweredFailure(*Faulty));
    // Exactly one entry with the right name shows that the call reached the matching inner method
    // and no other. Being an ASSERT, a mismatch ends the whole test and the remaining kinds are
    // not tried.
    ASSERT_EQ(Inner->Calls, std::vector<std::string>{HostCallName(c.Call)});
    EXPECT_EQ(Faulty->CallCount(c.Call), 1u);

    // The 1 means the next call of this kind, although one has already been counted, since a rule
    // counts from the moment it is set.
    Faulty->FailCall(c.Call, 1, Injected);
    // Clears any code left by an earlier kind. Without this, a call that forgot to set the last
    // error could pass on the previous kind's value.
    SetLastError(0);
    EXPECT_TRUE(c.AnsweredFailure(*Faulty));
    // The single entry is the forwarded call from above; a second one would mean that the failing
    // call was passed on as well.
    EXPECT_TRUE(Inner->Calls.size() == 1) << "the failed call reached the real host";
    // For kinds that return their code, the 0 set above must survive, which shows that the failure
    // did not also touch the last error.
    EXPECT_EQ(GetLastError(), c.ReportsThroughLastError ? Injected : 0u);
    // One forwarded call and one failed call make 2, so a failure counts as a call like any other.
    EXPECT_EQ(Faulty->CallCount(c.Call), 2u);
  }
}

TEST_F(FaultInjectingHostTest, FailsTheKthCallFromWhenTheRuleIsSet) {
  // These two calls come before the rule and must not use up any of its count.
  Faulty->DeleteFile("C:\\before1");
  Faulty->DeleteFile("C:\\before2");
  // Set after two calls, so a position of 2 means the fourth deletion overall. Counted from the
  // start of the test, the rule would point at a call that is already past.
  Faulty->FailCall(HostCall::DeleteFile, 2, ERROR_ACCESS_DENIED);

  EXPECT_TRUE(Faulty->DeleteFile("C:\\first"));
  EXPECT_FALSE(Faulty->DeleteFile("C:\\second"));
  // Read straight after the failing call, before another call could change the last error.
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  EXPECT_TRUE(Faulty->DeleteFile("C:\\third")) << "a rule fires once";
  // Two calls before the rule and three after it, the failed one included.
  EXPECT_EQ(Faulty->CallCount(HostCall::DeleteFile), 5u);
}

TEST_F(FaultInjectingHostTest, RulesWaitSideBySideAndCountPerKind) {
  // Both WriteFile rules count from here, not one after the other. Writes 1 and 3 fail, while 2
  // and 4 go through.
  Faulty->FailCall(HostCall::WriteFile, 1, ERROR_DISK_FULL);
  Faulty->FailCall(HostCall::WriteFile, 3, ERROR_WRITE_FAULT);
  Faulty->FailCall(HostCall::RegSetValueEx, 2, ERROR_ACCESS_DENIED);
  const BYTE data[] = {1, 0, 0, 0};
  DWORD written = 0;

  // The first registry call passes because its rule names the second. It also must not advance the
  // WriteFile count, so the next write is still number 1.
  EXPECT_EQ(Faulty->RegSetValueEx(0x1234, "v", REG_DWORD, data, 4), LONG(ERROR_SUCCESS));
  EXPECT_FALSE(Faulty->WriteFile(0x10, data, 4, &written));
  EXPECT_EQ(GetLastError(), ERROR_DISK_FULL);
  EXPECT_TRUE(Faulty->WriteFile(0x10, data, 4, &written));
  // Registry call number 2, though two writes have happened in between. The code arrives as the
  // return value, so GetLastError is not consulted.
  EXPECT_EQ(Faulty->RegSetValueEx(0x1234, "v", REG_DWORD, data, 4), LONG(ERROR_ACCESS_DENIED));
  EXPECT_FALSE(Faulty->WriteFile(0x10, data, 4, &written));
  EXPECT_EQ(GetLastError(), ERROR_WRITE_FAULT);
  // The fourth write finds both rules used up and is forwarded again.
  EXPECT_TRUE(Faulty->WriteFile(0x10, data, 4, &written));
}

TEST_F(FaultInjectingHostTest, ForwardsArgumentsAndResultsUntouched) {
  // Starts out zeroed, so the letters checked below can only have come from the inner host.
  char buffer[3] = {};
  DWORD read = 0;
  EXPECT_TRUE(Faulty->ReadFile(0x10, buffer, 3, &read));
  EXPECT_EQ(read, 3u);
  // The length is given explicitly because the buffer has no terminating zero.
  EXPECT_EQ(std::string(buffer, 3), "rrr");

  HKEY key = 0;
  EXPECT_EQ(Faulty->RegOpenKeyEx(HKEY_LOCAL_MACHINE, "Software", 0, KEY_READ, key), LONG(ERROR_SUCCESS));
  EXPECT_EQ(key, 0x1234u);

  OSVERSIONINFOEX info;
  EXPECT_TRUE(Faulty->GetVersionEx(info));
  EXPECT_EQ(info.dwMajorVersion, 6u);
}

// These methods have no case in AllCalls and so no HostCall to count or fail. What can be checked
// is that results come back unchanged and that each call reaches the inner host once, in order.
TEST_F(FaultInjectingHostTest, CallsThatCannotFailAreForwardedUncounted) {
  FILETIME now;
  EXPECT_EQ(Faulty->GetCommandLine(), "setup.exe");
  EXPECT_EQ(Faulty->GetACP(), 1252u);
  EXPECT_EQ(Faulty->GetTickCount(), 1000u);
  Faulty->GetSystemTimeAsFileTime(now);
  Faulty->Sleep(0);
  EXPECT_EQ(Inner->Calls,
            (std::vector<std::string>{"GetCommandLine", "GetACP", "GetTickCount", "GetSystemTimeAsFileTime", "Sleep"}));
}

TEST_F(FaultInjectingHostTest, RejectsRulesThatCannotMeanAFailure) {
  // Positions start at 1 for the next call, so 0 names no call at all.
  EXPECT_THROW(Faulty->FailCall(HostCall::CreateFile, 0, ERROR_ACCESS_DENIED), std::invalid_argument);
  // A failure that carries ERROR_SUCCESS would read as success to callers of methods that return
  // their code.
  EXPECT_THROW(Faulty->FailCall(HostCall::CreateFile, 1, ERROR_SUCCESS), std::invalid_argument);
  // Without an inner host there would be nothing to forward to, so the constructor has to refuse
  // null at once.
  EXPECT_THROW(FaultInjectingHost(nullptr), std::invalid_argument);
}

}  // namespace
