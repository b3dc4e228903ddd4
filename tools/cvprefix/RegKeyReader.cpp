/*
 * Lists and looks up registry entries, calling the API again with a larger buffer until an entry
 * fits. An enumeration moves to the next index only after a success. The results are collected in
 * full before they are returned, so a caller may delete entries while it goes through the list.
 * OpenedKey owns one handle, while the reading functions borrow theirs and leave it open.
 */
#include "RegKeyReader.h"

#include <algorithm>

#include "win/Api.h"

namespace cvprefix {

namespace {

constexpr win::LONG Success = static_cast<win::LONG>(win::ERROR_SUCCESS);
constexpr win::LONG MoreData = static_cast<win::LONG>(win::ERROR_MORE_DATA);

}  // namespace

OpenedKey::~OpenedKey() { Close(); }

win::LONG OpenedKey::Open(win::HKEY parent, const std::string& subKey, win::REGSAM access, win::DWORD options) {
  // The parent must not be this object's own handle, which is closed here before it would be used.
  Close();
  return win::RegOpenKeyEx(parent, subKey, options, access, &Key);
}

win::LONG OpenedKey::Create(win::HKEY parent, const std::string& subKey, win::REGSAM access) {
  Close();
  // A key that exists is opened instead; with nullptr for the disposition the caller does not
  // learn which of the two happened.
  return win::RegCreateKeyEx(parent, subKey, 0, "", win::REG_OPTION_NON_VOLATILE, access, &Key, nullptr);
}

void OpenedKey::Close() {
  if (Key) win::RegCloseKey(Key);
  // Zero marks the object as empty, so the destructor does not close the same handle again.
  Key = 0;
}

std::vector<std::string> SubkeyNames(win::HKEY key) {
  std::vector<std::string> names;
  std::vector<char> name(256);
  for (win::DWORD index = 0;;) {
    // The size goes in as the room in the buffer and comes back as the length of the name without
    // its NUL, so it is set anew for each call.
    win::DWORD size = static_cast<win::DWORD>(name.size());
    win::LONG result = win::RegEnumKeyEx(key, index, name.data(), &size);
    if (result == MoreData) {
      name.resize(name.size() * 2);
      continue;
    }
    if (result != Success) return names;
    names.emplace_back(name.data(), size);
    ++index;
  }
}

std::vector<RegValue> Values(win::HKEY key) {
  std::vector<RegValue> values;
  std::vector<char> name(256);
  std::vector<win::BYTE> data(2048);
  for (win::DWORD index = 0;;) {
    win::DWORD nameSize = static_cast<win::DWORD>(name.size());
    win::DWORD dataSize = static_cast<win::DWORD>(data.size());
    RegValue value;
    win::LONG result = win::RegEnumValue(key, index, name.data(), &nameSize, &value.Type, data.data(), &dataSize);
    if (result == MoreData) {
      // The name is checked first; a data size that grew says the data did not fit.
      if (dataSize > data.size())
        data.resize(dataSize);
      else
        name.resize(name.size() * 2);
      continue;
    }
    if (result != Success) return values;
    value.Name.assign(name.data(), nameSize);
    value.Data.assign(data.begin(), data.begin() + dataSize);
    values.push_back(std::move(value));
    ++index;
  }
}

std::optional<RegValue> QueryValue(win::HKEY key, const std::string& name) {
  RegValue value{name, 0, {}};
  win::DWORD size = 0;
  if (win::RegQueryValueEx(key, name, &value.Type, nullptr, &size) != Success) return std::nullopt;
  // The value may grow between two calls; size then holds the new need and the loop tries again. A
  // value of 0 bytes is read into a 1-byte buffer and cut back to empty.
  for (;;) {
    // Never an empty buffer: a null one would ask for the size only.
    value.Data.resize(std::max<win::DWORD>(size, 1));
    size = static_cast<win::DWORD>(value.Data.size());
    win::LONG result = win::RegQueryValueEx(key, name, &value.Type, value.Data.data(), &size);
    if (result == Success) {
      value.Data.resize(size);
      return value;
    }
    if (result != MoreData) return std::nullopt;
  }
}

}  // namespace cvprefix
