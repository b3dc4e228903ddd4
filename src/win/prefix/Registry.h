// The registry of a prefix: the hives system.reg (HKLM), user.reg (HKCU) and
// userdef.reg (HKU\.Default) in Wine's file format, opened with Win32
// semantics. A 32-bit process in a win64 prefix sees the 32-bit view
// (Wow6432Node, following #link keys) unless KEY_WOW64_64KEY asks otherwise.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "win/Host.h"
#include "win/Types.h"
#include "win/prefix/CodePage.h"
#include "win/prefix/PrefixLayout.h"
#include "win/prefix/RegistryError.h"

namespace win::prefix {

class Registry {
 public:
  // Loads the three hives (a missing file is an empty hive). Throws
  // ERegistryError when a file is damaged or a Wine server runs for the prefix.
  Registry(const PrefixLayout& layout, const CodePage& codePage, bool thirtyTwoBitProcess);
  Registry(const Registry&) = delete;
  Registry& operator=(const Registry&) = delete;
  ~Registry();

  // Same contracts as the registry methods of win::Host.
  LONG RegOpenKeyEx(HKEY key, const std::string& subKey, REGSAM desired, HKEY& result) {
    return RegOpenKeyEx(key, subKey, 0, desired, result);
  }
  LONG RegOpenKeyEx(HKEY key, const std::string& subKey, DWORD options, REGSAM desired, HKEY& result);
  LONG RegCreateKeyEx(HKEY key, const std::string& subKey, const std::string& className, DWORD options,
                      REGSAM desired, HKEY& result, DWORD* disposition);
  LONG RegCloseKey(HKEY key);
  LONG RegQueryValueEx(HKEY key, const std::string& valueName, DWORD* type, std::vector<BYTE>* data);
  LONG RegSetValueEx(HKEY key, const std::string& valueName, DWORD type, const BYTE* data, DWORD size);
  LONG RegDeleteValue(HKEY key, const std::string& valueName);
  LONG RegDeleteKey(HKEY key, const std::string& subKey);
  LONG RegEnumKeyEx(HKEY key, DWORD index, std::string& name);
  LONG RegEnumValue(HKEY key, DWORD index, std::string& valueName, DWORD* type, std::vector<BYTE>* data);
  LONG RegQueryInfoKey(HKEY key, REG_KEY_INFO& info);

  // Writes every changed hive to its file: atomically, and merged under a lock
  // with what other processes saved since it was read, so no update is lost.
  LONG Flush();
  // Reads again every hive whose file another process replaced (a Wine
  // session writes the files when it ends) and makes this process's unsaved
  // changes on it; open handles keep naming their keys. A damaged file is
  // ERROR_REGISTRY_CORRUPT and leaves that hive as it was.
  LONG Refresh();
  // Why the last Flush or Refresh failed, for the user (empty after a
  // successful one).
  std::string FlushErrorMessage() const;

  // #arch of system.reg ("win64" unless the prefix says win32).
  bool IsWin64() const;

 private:
  struct State;
  std::unique_ptr<State> State_;
};

}  // namespace win::prefix
