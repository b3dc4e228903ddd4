/*
 * Splits a typed registry key at its first backslash. The part before it is looked up in a table
 * of roots, and the part after it becomes the subkey. The registry is not touched, so a key that
 * passes may still not exist.
 */
#include "RegKeyPath.h"

#include <array>
#include <cctype>
#include <string_view>

#include "RegError.h"
#include "win/Constants.h"

namespace cvprefix {

namespace {

struct RootKey {
  win::HKEY Key;
  std::string_view ShortName;
  std::string_view LongName;
};

constexpr std::array<RootKey, 5> RootKeys{{
    {win::HKEY_LOCAL_MACHINE, "HKLM", "HKEY_LOCAL_MACHINE"},
    {win::HKEY_CURRENT_USER, "HKCU", "HKEY_CURRENT_USER"},
    {win::HKEY_CLASSES_ROOT, "HKCR", "HKEY_CLASSES_ROOT"},
    {win::HKEY_USERS, "HKU", "HKEY_USERS"},
    {win::HKEY_CURRENT_CONFIG, "HKCC", "HKEY_CURRENT_CONFIG"},
}};

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

}  // namespace

RegKeyPath ParseRegKeyPath(const std::string& text) {
  // The shortest root name, HKU, has three characters. Turning away a double backslash at the end
  // means that taking one off below leaves neither an empty subkey, which would stand for the
  // root, nor another trailing backslash.
  if (text.size() < 3 || text.ends_with("\\\\")) throw ERegError("Invalid registry key");
  if (text.starts_with("\\\\")) throw ERegError("Unable to access remote machine");

  std::size_t separator = text.find('\\');
  // Without a backslash, separator is npos and the whole text is the root name.
  std::string_view rootName = std::string_view(text).substr(0, separator);
  RegKeyPath path;
  for (const RootKey& root : RootKeys) {
    if (EqualsIgnoringCase(rootName, root.ShortName) || EqualsIgnoringCase(rootName, root.LongName)) {
      path.Root = root.Key;
      path.RootName = root.LongName;
    }
  }
  // Root keeps its initial 0 when no name in the table matched.
  if (!path.Root) throw ERegError("Invalid system key");
  if (separator == std::string::npos) return path;

  path.SubKey = text.substr(separator + 1);
  // "HKCU\" names no key at all; "HKCU\Software\" is HKCU\Software.
  if (path.SubKey.empty()) throw ERegError("Invalid system key");
  if (path.SubKey.back() == '\\') path.SubKey.pop_back();
  return path;
}

}  // namespace cvprefix
