// The loaded modules of the process, as LoadLibrary, GetProcAddress and
// FreeLibrary see them. Like Wine, the table knows built-in modules: a
// system library name (shell32.dll, shfolder.dll, kernel32.dll,
// advapi32.dll, oleaut32.dll) and the libraries the engine writes for itself
// (_shfoldr.dll, _cvbunzp.dll) give a module whose exports are our own
// implementations. Any other file is loaded by the host when it is one of
// its shared objects (dlopen on the prefix); anything else fails as Windows
// fails a file that is no library for it (ERROR_BAD_EXE_FORMAT).
//
// Handles are 32-bit numbers, as the 32-bit program sees them; scripts pass
// them around as integers.
#pragma once

#include <string>
#include <vector>

#include "win/Types.h"

namespace win {

using HMODULE = std::uint32_t;
// An export as GetProcAddress returns it; the caller casts it to the
// function type the export has (the *Proc types below for ours).
using FARPROC = void (*)();

// LoadLibrary (LoadLibraryA): the module, its reference count raised when it
// is loaded already; 0 on failure with the last error set:
// ERROR_MOD_NOT_FOUND when the file does not exist, ERROR_BAD_EXE_FORMAT
// when it is no library this system can load. A name without a path is
// searched in the program's directory, the current directory, the system
// directory and the Windows directory; a built-in system library is found
// by its name alone (or in the system directory) without any file.
HMODULE LoadLibrary(const std::string& fileName);
// The module of that name or path if it is loaded, without counting a
// reference; 0 with ERROR_MOD_NOT_FOUND otherwise. kernel32.dll,
// advapi32.dll and oleaut32.dll are loaded from the start of the process,
// as the engine imports them.
HMODULE GetModuleHandle(const std::string& moduleName);
// The export procName of module; null with ERROR_PROC_NOT_FOUND when the
// module has no such export, ERROR_MOD_NOT_FOUND when module is no loaded
// module.
FARPROC GetProcAddress(HMODULE module, const std::string& procName);
// Drops one reference; the module is unloaded when none is left (modules
// loaded from the start stay). FALSE with ERROR_INVALID_HANDLE when module
// is no loaded module.
BOOL FreeLibrary(HMODULE module);
// The file of module (0: the program's own file) in buffer, as Windows
// does it: a name that does not fit is cut to size characters, size is
// returned and the last error is ERROR_INSUFFICIENT_BUFFER; otherwise the
// length without the terminator. 0 with ERROR_MOD_NOT_FOUND for an unknown
// module.
DWORD GetModuleFileName(HMODULE module, char* buffer, DWORD size);

// What a built-in module exports.
struct BuiltInExport {
  std::string Name;
  FARPROC Address = nullptr;
};

// Adds exports to the built-in module fileName (a file name without path,
// any case: "_cvbunzp.dll"); an export of the same name is replaced. Layers
// above win/ add their own implementations this way (the bzip2 functions
// come from package/, which links the library). Modules loaded already see
// the new exports. Throws std::invalid_argument for a name that is not
// built in.
void RegisterBuiltInExports(const std::string& fileName, const std::vector<BuiltInExport>& exports);

// Unloads every module and forgets every registration, back to the table
// of a new process (tests).
void ResetModules();

// The shapes of our own exports. Window, token and module arguments are the
// 32-bit handle values; a SID is passed in its string form ("S-1-5-32-544"),
// the only form this layer has.
using SHGetFolderPathAProc = HRESULT (*)(HANDLE owner, int folder, HANDLE token, DWORD flags, char* path);
using CheckTokenMembershipProc = BOOL (*)(HANDLE token, const char* sid, BOOL* isMember);
using GetUserDefaultUILanguageProc = LANGID (*)();
using GetDiskFreeSpaceExAProc = BOOL (*)(const char* directoryName, ULONGLONG* freeBytesAvailable,
                                         ULONGLONG* totalBytes, ULONGLONG* totalFreeBytes);

}  // namespace win
