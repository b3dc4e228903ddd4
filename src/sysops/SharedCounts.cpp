// Reading and writing a shared count in whichever type it has. A count that
// cannot be read is never an error: the increment starts from 0, the
// decrement from 2, so that a damaged count never makes a file look unused.
#include "sysops/SharedCounts.h"

#include <charconv>
#include <limits>
#include <optional>
#include <vector>

#include "sysops/OperationErrors.h"
#include "win/Api.h"

namespace sysops {

namespace {

constexpr win::LONG Success = static_cast<win::LONG>(win::ERROR_SUCCESS);

class TSharedDLLsKey {
 public:
  TSharedDLLsKey() {
    if (win::RegCreateKeyEx(win::HKEY_LOCAL_MACHINE, SharedDLLsKey, 0, "", win::REG_OPTION_NON_VOLATILE,
                            win::KEY_QUERY_VALUE | win::KEY_SET_VALUE, &Key, nullptr) != Success)
      throw ESysOpsError(
          FmtOperationMessage(TOperationMessage::RegKeyOpenFailed, {"HKEY_LOCAL_MACHINE", SharedDLLsKey}));
  }
  TSharedDLLsKey(const TSharedDLLsKey&) = delete;
  TSharedDLLsKey& operator=(const TSharedDLLsKey&) = delete;
  ~TSharedDLLsKey() { win::RegCloseKey(Key); }

  win::HKEY Key = 0;
};

struct TCount {
  bool Exists = false;
  win::DWORD Type = win::REG_DWORD;  // the type to write it back in
  std::optional<win::LONG> Value;    // none when it could not be read
};

// Decimal text as the count's string form holds it: digits with an optional
// sign, nothing else.
std::optional<win::LONG> ParseDecimal(const std::string& text) {
  std::size_t at = !text.empty() && text[0] == '+' ? 1 : 0;
  win::LONG value = 0;
  auto [end, error] = std::from_chars(text.data() + at, text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || at == text.size()) return std::nullopt;
  return value;
}

TCount ReadCount(win::HKEY key, const std::string& fileName) {
  TCount count;
  win::DWORD type = 0;
  win::DWORD size = 0;
  if (win::RegQueryValueEx(key, fileName, &type, nullptr, &size) != Success) return count;
  count.Exists = true;
  count.Type = type;
  std::vector<win::BYTE> data(size);
  if (win::RegQueryValueEx(key, fileName, &type, data.data(), &size) != Success) return count;
  data.resize(size);
  switch (type) {
    case win::REG_SZ: {
      std::string text(data.begin(), data.end());
      if (!text.empty() && text.back() == '\0') text.pop_back();
      count.Value = ParseDecimal(text);
      break;
    }
    case win::REG_BINARY:
    case win::REG_DWORD: {
      if (data.empty() || data.size() > 4 || (type == win::REG_DWORD && data.size() != 4)) break;
      win::DWORD value = 0;
      for (std::size_t i = 0; i < data.size(); ++i) value |= static_cast<win::DWORD>(data[i]) << (8 * i);
      count.Value = static_cast<win::LONG>(value);
      break;
    }
    default:
      // Any other type is rewritten as a DWORD.
      count.Type = win::REG_DWORD;
      break;
  }
  return count;
}

void WriteCount(win::HKEY key, const std::string& fileName, win::DWORD type, win::LONG value) {
  win::LONG result;
  if (type == win::REG_SZ) {
    std::string text = std::to_string(value);
    result = win::RegSetValueEx(key, fileName, 0, win::REG_SZ, reinterpret_cast<const win::BYTE*>(text.c_str()),
                                static_cast<win::DWORD>(text.size() + 1));
  } else {
    win::BYTE bytes[4];
    for (int i = 0; i < 4; ++i) bytes[i] = static_cast<win::BYTE>(static_cast<win::DWORD>(value) >> (8 * i));
    result = win::RegSetValueEx(key, fileName, 0, type, bytes, sizeof bytes);
  }
  if (result != Success) RaiseFunctionFailedError("RegSetValueEx", static_cast<win::DWORD>(result));
}

}  // namespace

void IncrementSharedCount(const std::string& fileName, bool alreadyExisted) {
  TSharedDLLsKey shared;
  TCount count = ReadCount(shared.Key, fileName);
  win::LONG value = count.Value.value_or(0);
  if (value < 0) value = 0;
  if (value == 0 && alreadyExisted) value = 1;
  if (value < std::numeric_limits<win::LONG>::max()) ++value;
  WriteCount(shared.Key, fileName, count.Type, value);
}

bool DecrementSharedCount(const std::string& fileName) {
  TSharedDLLsKey shared;
  TCount count = ReadCount(shared.Key, fileName);
  if (!count.Exists) return false;
  win::LONG value = count.Value.value_or(2) - 1;
  if (value <= 0) {
    win::RegDeleteValue(shared.Key, fileName);
    return true;
  }
  WriteCount(shared.Key, fileName, count.Type, value);
  return false;
}

}  // namespace sysops
