// The INI routines over the profile functions: the private ones for a named
// file, the WIN.INI ones for an empty name.
#include "sysops/IniHelpers.h"

#include <charconv>
#include <vector>

#include "win/Api.h"

namespace sysops {

namespace {

// 1023 characters and the terminator.
constexpr win::DWORD IniStringBufferSize = 1024;
// Enough to tell a stored value from the two probe defaults.
constexpr win::DWORD KeyProbeBufferSize = 8;
constexpr win::DWORD KeyListBufferSize = 256;

// What the profile function leaves in a buffer of bufferSize characters; a
// null key asks for the section's key names.
std::string ReadProfileString(const std::string& section, const char* key, const char* defaultValue,
                              win::DWORD bufferSize, const std::string& fileName) {
  std::vector<char> buffer(bufferSize, '\0');
  win::DWORD length =
      fileName.empty()
          ? win::GetProfileString(section.c_str(), key, defaultValue, buffer.data(), bufferSize)
          : win::GetPrivateProfileString(section.c_str(), key, defaultValue, buffer.data(), bufferSize, fileName);
  return std::string(buffer.data(), length);
}

// Decimal digits with an optional sign, within the range of int.
bool ParseDecimal(const std::string& text, int& value) {
  const char* first = text.data();
  const char* last = text.data() + text.size();
  if (first != last && *first == '+') {
    ++first;
    if (first != last && *first == '-') return false;
  }
  auto [end, error] = std::from_chars(first, last, value);
  return error == std::errc() && end == last;
}

// A null key removes the section, a null value the key.
bool WriteProfileEntry(const std::string& section, const char* key, const char* value, const std::string& fileName) {
  win::BOOL written = fileName.empty() ? win::WriteProfileString(section.c_str(), key, value)
                                       : win::WritePrivateProfileString(section.c_str(), key, value, fileName);
  return written != win::FALSE;
}

}  // namespace

std::string GetIniString(const std::string& section, const std::string& key, const std::string& defaultValue,
                         const std::string& fileName) {
  return ReadProfileString(section, key.c_str(), defaultValue.c_str(), IniStringBufferSize, fileName);
}

int GetIniInt(const std::string& section, const std::string& key, int defaultValue, int min, int max,
              const std::string& fileName) {
  int value = 0;
  if (!ParseDecimal(ReadProfileString(section, key.c_str(), "", IniStringBufferSize, fileName), value))
    return defaultValue;
  if (min != max && (value < min || value > max)) return defaultValue;
  return value;
}

bool GetIniBool(const std::string& section, const std::string& key, bool defaultValue, const std::string& fileName) {
  return GetIniInt(section, key, defaultValue ? 1 : 0, 0, 0, fileName) != 0;
}

bool IniKeyExists(const std::string& section, const std::string& key, const std::string& fileName) {
  static constexpr const char* FirstProbe = "x1234x";
  static constexpr const char* SecondProbe = "x5678x";
  return ReadProfileString(section, key.c_str(), FirstProbe, KeyProbeBufferSize, fileName) != FirstProbe ||
         ReadProfileString(section, key.c_str(), SecondProbe, KeyProbeBufferSize, fileName) != SecondProbe;
}

bool IsIniSectionEmpty(const std::string& section, const std::string& fileName) {
  return ReadProfileString(section, nullptr, "", KeyListBufferSize, fileName).empty();
}

bool SetIniString(const std::string& section, const std::string& key, const std::string& value,
                  const std::string& fileName) {
  return WriteProfileEntry(section, key.c_str(), value.c_str(), fileName);
}

bool SetIniInt(const std::string& section, const std::string& key, int value, const std::string& fileName) {
  return SetIniString(section, key, std::to_string(value), fileName);
}

bool SetIniBool(const std::string& section, const std::string& key, bool value, const std::string& fileName) {
  return SetIniString(section, key, value ? "1" : "0", fileName);
}

void DeleteIniEntry(const std::string& section, const std::string& key, const std::string& fileName) {
  WriteProfileEntry(section, key.c_str(), nullptr, fileName);
}

void DeleteIniSection(const std::string& section, const std::string& fileName) {
  WriteProfileEntry(section, nullptr, nullptr, fileName);
}

}  // namespace sysops
