// What the deciders of this folder (Windows version, environment) read from
// the registry: the values of one key. They take a lookup rather than the
// registry so that they decide the same way whatever stores the values, and
// can be tested without a prefix.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "win/Types.h"

namespace win::prefix {

struct KeyValueData {
  std::string Name;
  DWORD Type = 0;
  // REG_SZ, REG_EXPAND_SZ: the ANSI text, as RegQueryValueExA gives it (a
  // terminating NUL may be there or not). Other types: the raw bytes.
  std::string Data;
};

// The values of root\subKey as Wine itself reads them: the native view, no
// 32-bit redirection. A missing key has no values.
using KeyValuesLookup = std::function<std::vector<KeyValueData>(HKEY root, const std::string& subKey)>;

// Names compared as the registry and the environment compare them.
// NOTE: ASCII letters only; the names read through a lookup are ASCII.
bool EqualsIgnoringCase(std::string_view a, std::string_view b);

// The value of that name, matched case-insensitively as the registry does; null when there is none.
const KeyValueData* FindKeyValue(const std::vector<KeyValueData>& values, std::string_view name);

// A string value's text: its data up to the first NUL.
std::string StringText(const KeyValueData& value);
// The text of the string value of that name; nothing when it is missing or not a string.
std::optional<std::string> StringValue(const std::vector<KeyValueData>& values, std::string_view name);

}  // namespace win::prefix
