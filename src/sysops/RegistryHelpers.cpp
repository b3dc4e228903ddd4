// The registry routines over the Windows API. Every key opened here is
// opened with the least access the call needs and closed before returning.
#include "sysops/RegistryHelpers.h"

#include <string_view>
#include <vector>

#include "sysops/Rights.h"
#include "win/Api.h"

namespace sysops {

namespace {

constexpr win::LONG Success = static_cast<win::LONG>(win::ERROR_SUCCESS);

// Closes an open key when it goes out of scope.
class TKeyCloser {
 public:
  explicit TKeyCloser(win::HKEY key) : Key(key) {}
  TKeyCloser(const TKeyCloser&) = delete;
  TKeyCloser& operator=(const TKeyCloser&) = delete;
  ~TKeyCloser() { win::RegCloseKey(Key); }

 private:
  win::HKEY Key;
};

bool IsStringType(win::DWORD type) { return type == win::REG_SZ || type == win::REG_EXPAND_SZ; }
bool IsMultiStringType(win::DWORD type) { return type == win::REG_MULTI_SZ; }

// The data of a value of a wanted type without its terminator. The size is
// asked first; a value that grew in between is read again with its new size.
bool QueryStringData(win::HKEY key, const std::string& name, bool (*isWantedType)(win::DWORD), std::string& s) {
  win::DWORD type = 0;
  win::DWORD size = 0;
  if (win::RegQueryValueEx(key, name, &type, nullptr, &size) != Success || !isWantedType(type)) return false;
  std::string data;
  win::LONG result;
  do {
    data.resize(size);
    result = win::RegQueryValueEx(key, name, &type, reinterpret_cast<win::BYTE*>(data.data()), &size);
  } while (result == static_cast<win::LONG>(win::ERROR_MORE_DATA));
  if (result != Success || !isWantedType(type)) return false;
  data.resize(size);
  // NOTE: string data need not be terminated; only a terminator is dropped,
  // never the last character of unterminated data.
  if (!data.empty() && data.back() == '\0') data.pop_back();
  s = std::move(data);
  return true;
}

// The 95 family reports the unnamed value as present even when it is not
// set; only the key's list of values tells.
bool UnnamedValueIsListed(win::HKEY key) {
  for (win::DWORD index = 0;; ++index) {
    char name[2];
    win::DWORD nameSize = sizeof name;
    win::LONG result = win::RegEnumValue(key, index, name, &nameSize, nullptr, nullptr, nullptr);
    if (result == Success) {
      if (nameSize == 0) return true;
    } else if (result != static_cast<win::LONG>(win::ERROR_MORE_DATA)) {
      return false;
    }
  }
}

bool IsPredefinedKey(win::HKEY key) { return key >= win::HKEY_CLASSES_ROOT && key <= win::HKEY_DYN_DATA; }

bool NamesNoSubkey(std::string_view subkey) { return subkey.find_first_not_of('\\') == std::string_view::npos; }

// NT deletes only leaf keys, so the subkeys go first. When a deletion fails
// the index moves past that subkey, so the loop always ends.
void DeleteSubkeys(win::HKEY key, const std::string& subkey) {
  win::HKEY opened = 0;
  if (win::RegOpenKeyEx(key, subkey, 0, win::KEY_ENUMERATE_SUB_KEYS | win::KEY_QUERY_VALUE, &opened) != Success) return;
  TKeyCloser closer(opened);
  win::DWORD maxNameLength = 0;
  if (win::RegQueryInfoKey(opened, nullptr, &maxNameLength, nullptr, nullptr, nullptr, nullptr) != Success) return;
  std::vector<char> name(maxNameLength + 1, '\0');
  for (win::DWORD index = 0;;) {
    win::DWORD nameSize = static_cast<win::DWORD>(name.size());
    if (win::RegEnumKeyEx(opened, index, name.data(), &nameSize) != Success) break;
    if (DeleteRegKeyTree(opened, std::string(name.data(), nameSize)) != Success) ++index;
  }
}

std::string CurrentVersionString(const std::string& valueName) {
  win::HKEY key = 0;
  if (win::RegOpenKeyEx(win::HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Windows\\CurrentVersion", 0,
                        win::KEY_QUERY_VALUE, &key) != Success)
    return std::string();
  TKeyCloser closer(key);
  std::string value;
  RegQueryStringValue(key, valueName, value);
  return value;
}

}  // namespace

bool RegQueryStringValue(win::HKEY key, const std::string& name, std::string& s) {
  return QueryStringData(key, name, IsStringType, s);
}

bool RegQueryMultiStringValue(win::HKEY key, const std::string& name, std::string& s) {
  return QueryStringData(key, name, IsMultiStringType, s);
}

bool RegValueExists(win::HKEY key, const std::string& name) {
  if (win::RegQueryValueEx(key, name, nullptr, nullptr, nullptr) != Success) return false;
  if (!name.empty() || UsingWinNT()) return true;
  return UnnamedValueIsListed(key);
}

win::LONG DeleteRegKeyTree(win::HKEY key, const std::string& subkey) {
  // NOTE: without a subkey name the key opened would be the root itself: its
  // whole hive would go (on the 95 family even by the final deletion) before
  // that deletion reports a failure.
  if (IsPredefinedKey(key) && NamesNoSubkey(subkey)) return static_cast<win::LONG>(win::ERROR_INVALID_PARAMETER);
  if (UsingWinNT()) DeleteSubkeys(key, subkey);
  // On the 95 family this removes the subkeys as well.
  return win::RegDeleteKey(key, subkey);
}

win::LONG DeleteRegKeyIfEmpty(win::HKEY key, const std::string& subkey) {
  win::HKEY opened = 0;
  win::LONG result = win::RegOpenKeyEx(key, subkey, 0, win::KEY_QUERY_VALUE, &opened);
  if (result != Success) return result;
  win::DWORD subkeys = 0;
  win::DWORD values = 0;
  {
    TKeyCloser closer(opened);
    result = win::RegQueryInfoKey(opened, &subkeys, nullptr, &values, nullptr, nullptr, nullptr);
  }
  if (result != Success) return result;
  if (subkeys != 0 || values != 0) return static_cast<win::LONG>(win::ERROR_DIR_NOT_EMPTY);
  return win::RegDeleteKey(key, subkey);
}

std::string ProgramFilesFolder() { return CurrentVersionString("ProgramFilesDir"); }

std::string CommonFilesFolder() { return CurrentVersionString("CommonFilesDir"); }

}  // namespace sysops
