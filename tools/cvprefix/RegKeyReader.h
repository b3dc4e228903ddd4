// Reading a key through the Win32-shaped registry calls, with buffers that
// grow until the name or the data fits.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "win/Types.h"

namespace cvprefix {

struct RegValue {
  std::string Name;
  win::DWORD Type = 0;
  std::vector<win::BYTE> Data;
};

// An open key, closed at the end of its scope.
class OpenedKey {
 public:
  OpenedKey() = default;
  OpenedKey(const OpenedKey&) = delete;
  OpenedKey& operator=(const OpenedKey&) = delete;
  ~OpenedKey();

  // RegOpenKeyEx / RegCreateKeyEx; the Win32 result.
  win::LONG Open(win::HKEY parent, const std::string& subKey, win::REGSAM access, win::DWORD options = 0);
  win::LONG Create(win::HKEY parent, const std::string& subKey, win::REGSAM access);
  void Close();

  win::HKEY Handle() const { return Key; }

 private:
  win::HKEY Key = 0;
};

std::vector<std::string> SubkeyNames(win::HKEY key);
std::vector<RegValue> Values(win::HKEY key);
std::optional<RegValue> QueryValue(win::HKEY key, const std::string& name);

}  // namespace cvprefix
