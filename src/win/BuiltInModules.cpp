// Our own exports of the built-in modules. Each is the Win32 function over
// the Api.h call of the same name, so a caller that went through
// GetProcAddress sees exactly what a direct caller sees.
#include "win/BuiltInModules.h"

#include "win/Api.h"

namespace win {

namespace {

constexpr DWORD Version(DWORD major, DWORD minor, DWORD build = 0) { return major << 24 | minor << 16 | build; }

// The token may only be the current user's: this layer knows no other.
HRESULT SHGetFolderPathAExport(HANDLE, int folder, HANDLE token, DWORD flags, char* path) {
  if (!path || token != 0) return E_INVALIDARG;
  return SHGetFolderPath(folder, flags, path);
}

BOOL CheckTokenMembershipExport(HANDLE token, const char* sid, BOOL* isMember) {
  if (token != 0) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (!sid) {
    SetLastError(ERROR_INVALID_SID);
    return FALSE;
  }
  return CheckTokenMembership(sid, isMember);
}

LANGID GetUserDefaultUILanguageExport() { return GetUserDefaultUILanguage(); }

BOOL GetDiskFreeSpaceExAExport(const char* directoryName, ULONGLONG* freeBytesAvailable, ULONGLONG* totalBytes,
                               ULONGLONG* totalFreeBytes) {
  return GetDiskFreeSpaceEx(directoryName ? directoryName : "", freeBytesAvailable, totalBytes, totalFreeBytes);
}

template <class Function>
FARPROC Export(Function* function) {
  return reinterpret_cast<FARPROC>(function);
}

}  // namespace

std::vector<BuiltInModule> DefaultBuiltInModules() {
  const BuiltInModuleExport shGetFolderPath{"SHGetFolderPathA", Export(&SHGetFolderPathAExport), 0, 0};
  return {
      {"kernel32.dll",
       true,
       true,
       {{"GetUserDefaultUILanguage", Export(&GetUserDefaultUILanguageExport), Version(5, 0), NeverOnThisFamily},
        {"GetDiskFreeSpaceExA", Export(&GetDiskFreeSpaceExAExport), Version(4, 0), Version(4, 0, 1111)}}},
      {"advapi32.dll",
       true,
       true,
       {{"CheckTokenMembership", Export(&CheckTokenMembershipExport), Version(5, 0), NeverOnThisFamily}}},
      {"oleaut32.dll", true, true, {}},
      // Windows 2000 and Me brought the function into shell32; before, only
      // the redistributable shfolder.dll had it.
      {"shell32.dll",
       true,
       false,
       {{"SHGetFolderPathA", Export(&SHGetFolderPathAExport), Version(5, 0), Version(4, 90)}}},
      {"shfolder.dll", true, false, {shGetFolderPath}},
      {"_shfoldr.dll", false, false, {shGetFolderPath}},
      // package/ adds the bzip2 functions: only it links the library.
      {"_cvbunzp.dll", false, false, {}},
  };
}

}  // namespace win
