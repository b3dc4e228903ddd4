// Registry routines of the engine and of the package's script. Keys are open
// key handles or predefined root values; results are Booleans or the
// system's error codes, never exceptions.
#pragma once

#include <string>

#include "win/Types.h"

namespace sysops {

// True when the value exists as REG_SZ or REG_EXPAND_SZ (not expanded); s is
// then its data without the terminator, else s is left as it was.
bool RegQueryStringValue(win::HKEY key, const std::string& name, std::string& s);
// The same for REG_MULTI_SZ; the zero bytes between the strings stay in s.
bool RegQueryMultiStringValue(win::HKEY key, const std::string& name, std::string& s);
// True when the value exists; on the 95 family the unnamed value only when it
// is really set.
bool RegValueExists(win::HKEY key, const std::string& name);
// Deletes subkey with everything below it; the error code of deleting subkey.
win::LONG DeleteRegKeyTree(win::HKEY key, const std::string& subkey);
// Deletes subkey only when it has no subkeys and no values
// (ERROR_DIR_NOT_EMPTY otherwise); open and query errors as they come.
win::LONG DeleteRegKeyIfEmpty(win::HKEY key, const std::string& subkey);
// "ProgramFilesDir" and "CommonFilesDir" of HKLM\Software\Microsoft\Windows\CurrentVersion;
// empty when missing.
std::string ProgramFilesFolder();
std::string CommonFilesFolder();

}  // namespace sysops
