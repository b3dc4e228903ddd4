/*
 * Checks how the use counts of shared files change in the registry, and in what form they are
 * stored. Each table case writes a starting value, calls the increment or decrement once, and
 * compares both type and bytes of what is left. Each case has its own value name, so the cases can
 * share one prefix. The last test uses a stub host, where the key can't be opened.
 */
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "StubHost.h"
#include "support/TempPrefix.h"
#include "sysops/OperationErrors.h"
#include "sysops/SharedCounts.h"
#include "win/Api.h"

namespace {

// The defaulted comparison covers type and data, so a count with the right number but a changed
// type still fails.
struct TValue {
  win::DWORD Type = 0;
  std::vector<win::BYTE> Data;
  friend bool operator==(const TValue&, const TValue&) = default;
};

// Includes the terminating zero, so "7" is stored as two bytes.
TValue Text(const std::string& text) {
  return {win::REG_SZ, std::vector<win::BYTE>(text.c_str(), text.c_str() + text.size() + 1)};
}
// Stores the lowest byte first, as the registry does: 0xFFFFFFFB becomes FB FF FF FF.
TValue Dword(win::DWORD value) {
  return {win::REG_DWORD,
          {static_cast<win::BYTE>(value), static_cast<win::BYTE>(value >> 8), static_cast<win::BYTE>(value >> 16),
           static_cast<win::BYTE>(value >> 24)}};
}
TValue Binary(std::vector<win::BYTE> data) { return {win::REG_BINARY, std::move(data)}; }

class SharedCounts : public testing::Test {
 protected:
  void Set(const std::string& name, const TValue& value) {
    win::HKEY key = Key();
    win::RegSetValueEx(key, name, 0, value.Type, value.Data.data(), static_cast<win::DWORD>(value.Data.size()));
    win::RegCloseKey(key);
  }
  // The first query finds the size and the second reads the data. A missing value gives nullopt,
  // which the tables use for "no value".
  std::optional<TValue> Get(const std::string& name) {
    win::HKEY key = Key();
    TValue value;
    win::DWORD size = 0;
    win::LONG result = win::RegQueryValueEx(key, name, &value.Type, nullptr, &size);
    value.Data.resize(size);
    if (result == 0) win::RegQueryValueEx(key, name, &value.Type, value.Data.data(), &size);
    win::RegCloseKey(key);
    if (result != 0) return std::nullopt;
    return value;
  }

  cvtest::TempPrefix Prefix;

 private:
  // Creates the key if it isn't there yet, so Set and Get work in a new prefix. The caller closes
  // the handle.
  static win::HKEY Key() {
    win::HKEY key = 0;
    win::RegCreateKeyEx(win::HKEY_LOCAL_MACHINE, sysops::SharedDLLsKey, 0, "", 0,
                        win::KEY_QUERY_VALUE | win::KEY_SET_VALUE, &key, nullptr);
    return key;
  }
};

TEST_F(SharedCounts, IncrementKeepsTheTypeItFinds) {
  struct Case {
    const char* Name;
    std::optional<TValue> Before;
    bool AlreadyExisted;
    TValue After;
  };
  // A missing, unreadable or negative count starts from 0, and a file that was there before counts
  // as one user: 0 becomes 1, then 2. Binary data is read lowest byte first and written back as
  // four bytes, so 05 01 is 261 and becomes 262, or 06 01 00 00. Five bytes are too many for a
  // count. A type that can't hold one is replaced by a DWORD.
  const Case cases[] = {
      {"new file", std::nullopt, false, Dword(1)},
      {"file there before", std::nullopt, true, Dword(2)},
      {"text", Text("7"), false, Text("8")},
      {"text not a number", Text("many"), false, Text("1")},
      {"dword", Dword(3), true, Dword(4)},
      {"zero, there before", Dword(0), true, Dword(2)},
      {"negative", Dword(0xFFFFFFFB), false, Dword(1)},
      {"binary of two bytes", Binary({0x05, 0x01}), false, Binary({0x06, 0x01, 0, 0})},
      {"binary too long to be a count", Binary({1, 0, 0, 0, 0}), false, Binary({1, 0, 0, 0})},
      {"another type", TValue{win::REG_MULTI_SZ, {'9', 0, 0}}, false, Dword(1)},
  };
  for (const Case& c : cases) {
    const std::string name = std::string("C:\\windows\\system32\\") + c.Name + ".dll";
    if (c.Before) Set(name, *c.Before);
    sysops::IncrementSharedCount(name, c.AlreadyExisted);
    EXPECT_EQ(Get(name), c.After) << c.Name;
  }
}

TEST_F(SharedCounts, DecrementRemovesTheValueAtZero) {
  struct Case {
    const char* Name;
    std::optional<TValue> Before;
    bool Result;
    std::optional<TValue> After;
  };
  // True means that no users are left and the value was removed. That covers 1 and also
  // 0xFFFFFFFF, which is negative as a signed number. A file without a count gives false, and no
  // value is created for it.
  const Case cases[] = {
      {"no count", std::nullopt, false, std::nullopt},
      {"two users", Dword(2), false, Dword(1)},
      {"last user", Dword(1), true, std::nullopt},
      {"damaged count", Dword(0xFFFFFFFF), true, std::nullopt},
      {"text", Text("3"), false, Text("2")},
      // An unreadable count is taken as 2, so the file stays.
      {"text not a number", Text("x"), false, Text("1")},
      {"binary", Binary({2}), false, Binary({1, 0, 0, 0})},
  };
  for (const Case& c : cases) {
    const std::string name = std::string("C:\\Shared\\") + c.Name + ".ocx";
    if (c.Before) Set(name, *c.Before);
    EXPECT_EQ(sysops::DecrementSharedCount(name), c.Result) << c.Name;
    EXPECT_EQ(Get(name), c.After) << c.Name;
  }
}

// Both directions must raise the error. The message names the full key, including its root.
TEST(SharedCountsWithoutRegistry, AKeyThatCannotBeOpenedRaisesMessage57) {
  sysopstest::StubHostScope host;
  try {
    sysops::IncrementSharedCount("C:\\x.dll", false);
    FAIL() << "no error";
  } catch (const sysops::ESysOpsError& error) {
    EXPECT_STREQ(error.what(),
                 "Setup could not open the registry key "
                 "\"HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs\".");
  }
  EXPECT_THROW(sysops::DecrementSharedCount("C:\\x.dll"), sysops::ESysOpsError);
}

}  // namespace
