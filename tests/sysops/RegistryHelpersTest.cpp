/*
 * Exercises the registry helpers in two ways. Tests with a stub host choose the Windows version
 * and what a query or a listing reports, which reaches the 95 family's behaviour and shows which
 * source an answer came from. Tests with a temporary prefix write values byte for byte, then read
 * or delete them through the helpers. Their fixture creates keys under HKEY_CURRENT_USER and
 * checks afterwards which ones are left.
 */
#include "sysops/RegistryHelpers.h"

#include <gtest/gtest.h>

#include <string>

#include "StubHost.h"
#include "support/TempPrefix.h"

namespace {

using sysopstest::StubHost;
using sysopstest::StubHostScope;

// A made-up handle is enough here, since the stub answers from its own lists and not from a key.
constexpr win::HKEY AnyKey = 0x1234;

// The query for the unnamed value succeeds in each case here, even where the value isn't set, so
// only the listing can tell the cases apart. In the first case the empty name comes last, so the
// search has to go past the other names.
TEST(RegValueExists, The95FamilyListsTheKeyToFindTheUnnamedValue) {
  struct Case {
    const char* Name;
    std::vector<std::string> Listed;
    bool Expected;
  };
  const Case cases[] = {
      {"set", {"long name", "x", ""}, true},
      {"not set", {"long name", "x"}, false},
      {"no values", {}, false},
  };
  for (const Case& c : cases) {
    StubHostScope host;
    host->Version = StubHost::Win98Version();
    host->QueryableValues = {""};
    host->ListedValues = c.Listed;
    EXPECT_EQ(sysops::RegValueExists(AnyKey, ""), c.Expected) << c.Name;
  }
}

// The listing is left empty at first, so a true result for the unnamed value on NT can come only
// from the query.
TEST(RegValueExists, NamedValuesAndNtNeedOnlyTheQuery) {
  StubHostScope host;
  host->QueryableValues = {"", "Path"};
  EXPECT_TRUE(sysops::RegValueExists(AnyKey, ""));
  EXPECT_TRUE(sysops::RegValueExists(AnyKey, "Path"));
  EXPECT_FALSE(sysops::RegValueExists(AnyKey, "Other"));
  host->Version = StubHost::Win98Version();
  EXPECT_TRUE(sysops::RegValueExists(AnyKey, "Path"));
  // Now the listing has the unnamed value but the query fails. The result must be false, so on the
  // 95 family both have to agree.
  host->QueryableValues.clear();
  host->ListedValues = {""};
  EXPECT_FALSE(sysops::RegValueExists(AnyKey, ""));
}

// A subkey made only of backslashes names the root itself, just as an empty one does. The empty
// call list shows that the refusal comes before the host is asked for anything, on both families.
TEST(DeleteRegKeyTree, NeverEmptiesARootKey) {
  for (bool nt : {true, false}) {
    StubHostScope host;
    if (!nt) host->Version = StubHost::Win98Version();
    for (const std::string subkey : {"", "\\", "\\\\"}) {
      EXPECT_EQ(sysops::DeleteRegKeyTree(win::HKEY_LOCAL_MACHINE, subkey),
                static_cast<win::LONG>(win::ERROR_INVALID_PARAMETER));
    }
    EXPECT_TRUE(host->Calls.empty());
  }
}

// The cast gives the constant the type the registry functions return, so comparisons don't mix
// signed and unsigned values.
constexpr win::LONG Success = static_cast<win::LONG>(win::ERROR_SUCCESS);
const std::string TestKey = "Software\\Corvantile Test";

// Each test gets its own prefix, so keys left behind by one can't affect another.
class RegistryHelpersOnAPrefix : public testing::Test {
 protected:
  // Opens the key if it exists and creates it otherwise, including missing parents. The caller
  // must close the handle. A failure is recorded but doesn't stop the test.
  win::HKEY Create(const std::string& subkey) {
    win::HKEY key = 0;
    EXPECT_EQ(win::RegCreateKeyEx(win::HKEY_CURRENT_USER, subkey, 0, "", win::REG_OPTION_NON_VOLATILE,
                                  win::KEY_ALL_ACCESS, &key, nullptr),
              Success)
        << subkey;
    return key;
  }

  // Writes exactly the bytes given and adds no terminator, so callers include the zeros they want
  // stored. That makes unterminated values possible.
  void SetValue(const std::string& subkey, const std::string& name, win::DWORD type, const std::string& data) {
    win::HKEY key = Create(subkey);
    EXPECT_EQ(win::RegSetValueEx(key, name, 0, type, reinterpret_cast<const win::BYTE*>(data.data()),
                                 static_cast<win::DWORD>(data.size())),
              Success)
        << name;
    win::RegCloseKey(key);
  }

  // Any failure to open the key counts as the key not existing.
  bool KeyExists(const std::string& subkey) {
    win::HKEY key = 0;
    if (win::RegOpenKeyEx(win::HKEY_CURRENT_USER, subkey, 0, win::KEY_QUERY_VALUE, &key) != Success) return false;
    win::RegCloseKey(key);
    return true;
  }

  cvtest::TempPrefix Prefix;
};

TEST_F(RegistryHelpersOnAPrefix, StringValuesComeWithoutTheirTerminator) {
  struct Case {
    const char* Name;
    win::DWORD Type;
    std::string Data;
    bool Found;
    std::string Expected;
  };
  // Lengths are given explicitly because a plain literal would end at its first zero: "C:\App"
  // plus its terminator is 7 bytes. One trailing zero is dropped, a missing one costs no
  // character, and %TEMP% is returned unexpanded. The other types are refused.
  const Case cases[] = {
      {"sz", win::REG_SZ, std::string("C:\\App\0", 7), true, "C:\\App"},
      {"expand", win::REG_EXPAND_SZ, std::string("%TEMP%\\x\0", 9), true, "%TEMP%\\x"},
      {"no data", win::REG_SZ, "", true, ""},
      {"terminator only", win::REG_SZ, std::string("\0", 1), true, ""},
      {"unterminated", win::REG_SZ, "abc", true, "abc"},
      {"unterminated single", win::REG_SZ, "a", true, "a"},
      {"dword", win::REG_DWORD, std::string("\1\0\0\0", 4), false, "kept"},
      {"multi", win::REG_MULTI_SZ, std::string("a\0\0", 3), false, "kept"},
  };
  for (const Case& c : cases) SetValue(TestKey, c.Name, c.Type, c.Data);
  win::HKEY key = Create(TestKey);
  for (const Case& c : cases) {
    // The marker text shows that a refused or missing value leaves the caller's string untouched.
    std::string s = "kept";
    EXPECT_EQ(sysops::RegQueryStringValue(key, c.Name, s), c.Found) << c.Name;
    EXPECT_EQ(s, c.Expected) << c.Name;
  }
  std::string s = "kept";
  EXPECT_FALSE(sysops::RegQueryStringValue(key, "missing", s));
  EXPECT_EQ(s, "kept");
  win::RegCloseKey(key);
}

TEST_F(RegistryHelpersOnAPrefix, MultiStringValuesKeepTheirSeparators) {
  // Nine bytes are stored: "one" and "two" with a zero each, then the zero that ends the list.
  // Only that last one is removed, so 8 bytes come back and each string keeps its own terminator.
  SetValue(TestKey, "multi", win::REG_MULTI_SZ, std::string("one\0two\0\0", 9));
  SetValue(TestKey, "sz", win::REG_SZ, std::string("one\0", 4));
  win::HKEY key = Create(TestKey);
  std::string s;
  EXPECT_TRUE(sysops::RegQueryMultiStringValue(key, "multi", s));
  EXPECT_EQ(s, std::string("one\0two\0", 8));
  s = "kept";
  EXPECT_FALSE(sysops::RegQueryMultiStringValue(key, "sz", s));
  EXPECT_EQ(s, "kept");
  win::RegCloseKey(key);
}

TEST_F(RegistryHelpersOnAPrefix, RegValueExists) {
  SetValue(TestKey, "Named", win::REG_DWORD, std::string("\0\0\0\0", 4));
  win::HKEY key = Create(TestKey);
  EXPECT_TRUE(sysops::RegValueExists(key, "Named"));
  // Value names are compared without regard to case.
  EXPECT_TRUE(sysops::RegValueExists(key, "NAMED"));
  EXPECT_FALSE(sysops::RegValueExists(key, "Other"));
  // The unnamed value doesn't exist until it is written below, even though the key already has a
  // named value.
  EXPECT_FALSE(sysops::RegValueExists(key, ""));
  win::RegCloseKey(key);
  SetValue(TestKey, "", win::REG_SZ, std::string("d\0", 2));
  key = Create(TestKey);
  EXPECT_TRUE(sysops::RegValueExists(key, ""));
  win::RegCloseKey(key);
}

// The tree has values at several levels and a branch three keys deep, so the deletion must go down
// before it can remove the parents. The sibling shows that it stays below the given key, and a
// second deletion reports that the key isn't found.
TEST_F(RegistryHelpersOnAPrefix, DeleteRegKeyTreeRemovesEverythingBelow) {
  SetValue(TestKey + "\\Tree\\A\\A1", "v", win::REG_SZ, std::string("1\0", 2));
  SetValue(TestKey + "\\Tree\\A\\A2\\Deep", "v", win::REG_SZ, std::string("2\0", 2));
  SetValue(TestKey + "\\Tree\\B", "", win::REG_SZ, std::string("3\0", 2));
  SetValue(TestKey + "\\Tree", "v", win::REG_SZ, std::string("4\0", 2));
  SetValue(TestKey + "\\Sibling", "v", win::REG_SZ, std::string("5\0", 2));
  EXPECT_EQ(sysops::DeleteRegKeyTree(win::HKEY_CURRENT_USER, TestKey + "\\Tree"), Success);
  EXPECT_FALSE(KeyExists(TestKey + "\\Tree"));
  EXPECT_TRUE(KeyExists(TestKey + "\\Sibling"));
  EXPECT_EQ(sysops::DeleteRegKeyTree(win::HKEY_CURRENT_USER, TestKey + "\\Tree"),
            static_cast<win::LONG>(win::ERROR_FILE_NOT_FOUND));
}

TEST_F(RegistryHelpersOnAPrefix, DeleteRegKeyTreeOfNoSubkeyLeavesTheRootAlone) {
  SetValue(TestKey, "v", win::REG_SZ, std::string("1\0", 2));
  EXPECT_EQ(sysops::DeleteRegKeyTree(win::HKEY_CURRENT_USER, ""),
            static_cast<win::LONG>(win::ERROR_INVALID_PARAMETER));
  EXPECT_TRUE(KeyExists(TestKey));
}

// Either a value or a subkey is enough to keep a key, and the refusal must leave the contents in
// place.
TEST_F(RegistryHelpersOnAPrefix, DeleteRegKeyIfEmpty) {
  SetValue(TestKey + "\\WithValue", "v", win::REG_SZ, std::string("1\0", 2));
  // The handle is closed at once, since only the key itself is needed.
  win::RegCloseKey(Create(TestKey + "\\WithSubkey\\Child"));
  win::RegCloseKey(Create(TestKey + "\\Empty"));
  const win::LONG notEmpty = static_cast<win::LONG>(win::ERROR_DIR_NOT_EMPTY);
  EXPECT_EQ(sysops::DeleteRegKeyIfEmpty(win::HKEY_CURRENT_USER, TestKey + "\\WithValue"), notEmpty);
  EXPECT_TRUE(KeyExists(TestKey + "\\WithValue"));
  EXPECT_EQ(sysops::DeleteRegKeyIfEmpty(win::HKEY_CURRENT_USER, TestKey + "\\WithSubkey"), notEmpty);
  EXPECT_TRUE(KeyExists(TestKey + "\\WithSubkey\\Child"));
  EXPECT_EQ(sysops::DeleteRegKeyIfEmpty(win::HKEY_CURRENT_USER, TestKey + "\\Empty"), Success);
  EXPECT_FALSE(KeyExists(TestKey + "\\Empty"));
  EXPECT_EQ(sysops::DeleteRegKeyIfEmpty(win::HKEY_CURRENT_USER, TestKey + "\\Empty"),
            static_cast<win::LONG>(win::ERROR_FILE_NOT_FOUND));
}

// The folders are those of the 32-bit view, hence the "(x86)" in both paths.
TEST(ProgramFilesFolder, ComesFromTheViewOfThe32BitEngine) {
  cvtest::TempPrefix prefix;
  EXPECT_EQ(sysops::ProgramFilesFolder(), "C:\\Program Files (x86)");
  EXPECT_EQ(sysops::CommonFilesFolder(), "C:\\Program Files (x86)\\Common Files");
}

}  // namespace
