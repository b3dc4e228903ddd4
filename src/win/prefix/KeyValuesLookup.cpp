// Reading the looked-up values the way Windows reads them: names compared
// without regard to case, strings ending at their first NUL.
#include "win/prefix/KeyValuesLookup.h"

#include <algorithm>

#include "win/Constants.h"

namespace win::prefix {

namespace {

char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool IsStringType(DWORD type) { return type == REG_SZ || type == REG_EXPAND_SZ; }

}  // namespace

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return AsciiUpper(x) == AsciiUpper(y); });
}

const KeyValueData* FindKeyValue(const std::vector<KeyValueData>& values, std::string_view name) {
  for (const KeyValueData& value : values) {
    if (EqualsIgnoringCase(value.Name, name)) return &value;
  }
  return nullptr;
}

std::string StringText(const KeyValueData& value) { return value.Data.substr(0, value.Data.find('\0')); }

std::optional<std::string> StringValue(const std::vector<KeyValueData>& values, std::string_view name) {
  const KeyValueData* value = FindKeyValue(values, name);
  if (!value || !IsStringType(value->Type)) return std::nullopt;
  return StringText(*value);
}

}  // namespace win::prefix
