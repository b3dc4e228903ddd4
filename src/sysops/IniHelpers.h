// INI file routines of the engine and of the package's script. An empty file
// name means the Windows initialisation file (WIN.INI).
#pragma once

#include <string>

namespace sysops {

// The value of Key, or defaultValue; at most 1023 characters.
std::string GetIniString(const std::string& section, const std::string& key, const std::string& defaultValue,
                         const std::string& fileName);
// The value as a decimal integer; defaultValue when it is missing, not a
// number, or, when min differs from max, outside min..max.
int GetIniInt(const std::string& section, const std::string& key, int defaultValue, int min, int max,
              const std::string& fileName);
bool GetIniBool(const std::string& section, const std::string& key, bool defaultValue, const std::string& fileName);
// True when the key is present, also with an empty value.
bool IniKeyExists(const std::string& section, const std::string& key, const std::string& fileName);
// True when the section has no keys (or does not exist).
bool IsIniSectionEmpty(const std::string& section, const std::string& fileName);

// True on success.
bool SetIniString(const std::string& section, const std::string& key, const std::string& value,
                  const std::string& fileName);
bool SetIniInt(const std::string& section, const std::string& key, int value, const std::string& fileName);
bool SetIniBool(const std::string& section, const std::string& key, bool value, const std::string& fileName);
// Remove one key, or a whole section.
void DeleteIniEntry(const std::string& section, const std::string& key, const std::string& fileName);
void DeleteIniSection(const std::string& section, const std::string& fileName);

}  // namespace sysops
