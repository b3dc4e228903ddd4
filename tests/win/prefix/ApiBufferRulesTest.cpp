// The buffer rules of Api.cpp, seen through a real prefix host: what a caller
// with a too-small buffer gets back decides whether it grows the buffer.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "support/TempPrefix.h"
#include "win/Api.h"

namespace {

using namespace win;

// A call that succeeds returns the length without the terminator, and one whose buffer is too
// small returns the size needed with it. A caller can therefore detect failure by a result that is
// not below the size it passed.
TEST(ApiBufferRules, StringResultsReportTheSizeTheyNeed) {
  cvtest::TempPrefix prefix;
  ASSERT_TRUE(SetEnvironmentVariable("CV_NAME", "abcdef"));
  char buffer[16];
  // The filler makes it visible that a call with a too-small buffer leaves the first byte alone.
  std::memset(buffer, 'x', sizeof buffer);
  EXPECT_EQ(GetEnvironmentVariable("CV_NAME", buffer, 6), 7u);  // needs the terminator too
  EXPECT_EQ(buffer[0], 'x');
  EXPECT_EQ(GetEnvironmentVariable("CV_NAME", buffer, 7), 6u);
  EXPECT_STREQ(buffer, "abcdef");
  EXPECT_EQ(GetEnvironmentVariable("cv_name", buffer, 16), 6u);
  // A missing name returns 0, and the last error gives the reason.
  EXPECT_EQ(GetEnvironmentVariable("CV_MISSING", buffer, 16), 0u);
  EXPECT_EQ(GetLastError(), ERROR_ENVVAR_NOT_FOUND);

  // "C:\windows" has 10 characters, so 11 bytes are needed.
  EXPECT_EQ(GetWindowsDirectory(buffer, 4), 11u);
  EXPECT_EQ(GetWindowsDirectory(buffer, sizeof buffer), 10u);
  EXPECT_STREQ(buffer, "C:\\windows");
}

// Both functions report the needed size with the terminator when they fail, but on success only
// GetUserName counts it. Their error codes for a short buffer differ as well.
TEST(ApiBufferRules, ComputerAndUserNameCountDifferently) {
  cvtest::TempPrefix prefix;
  char name[256];
  DWORD size = sizeof name;
  ASSERT_TRUE(GetUserName(name, &size));
  EXPECT_STREQ(name, "tester");
  EXPECT_EQ(size, 7u);  // with the terminator
  size = 3;
  EXPECT_FALSE(GetUserName(name, &size));
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  EXPECT_EQ(size, 7u);

  size = sizeof name;
  ASSERT_TRUE(GetComputerName(name, &size));
  EXPECT_EQ(size, std::strlen(name));  // without the terminator
  // One byte has room for the terminator only, so this fails for any computer name that is not
  // empty.
  DWORD small = 1;
  EXPECT_FALSE(GetComputerName(name, &small));
  EXPECT_EQ(GetLastError(), ERROR_BUFFER_OVERFLOW);
  EXPECT_EQ(small, size + 1);
}

// Registry calls return their error code directly instead of setting it aside for GetLastError, so
// the checks compare the result itself.
TEST(ApiBufferRules, RegistryDataTooLargeForTheBufferIsMoreData) {
  cvtest::TempPrefix prefix;
  HKEY key = 0;
  ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "Software\\CvTest", 0, "", REG_OPTION_NON_VOLATILE,
                           KEY_QUERY_VALUE | KEY_SET_VALUE | KEY_CREATE_SUB_KEY | KEY_ENUMERATE_SUB_KEYS, &key, nullptr),
            0);
  const char text[] = "hello";
  // sizeof includes the terminator, so 6 bytes are stored for "hello", and 6 is the size reported
  // below.
  ASSERT_EQ(RegSetValueEx(key, "Greeting", 0, REG_SZ, reinterpret_cast<const BYTE*>(text), sizeof text), 0);

  DWORD type = 0;
  DWORD size = 0;
  // Without a data buffer the call succeeds and just reports type and size.
  EXPECT_EQ(RegQueryValueEx(key, "Greeting", &type, nullptr, &size), 0);
  EXPECT_EQ(type, REG_SZ);
  EXPECT_EQ(size, 6u);
  BYTE data[16] = {};
  // The size is both input and output, so it has to be set again before each call: the failing one
  // leaves the needed 6 in it.
  size = 3;
  EXPECT_EQ(RegQueryValueEx(key, "Greeting", &type, data, &size), static_cast<LONG>(ERROR_MORE_DATA));
  EXPECT_EQ(size, 6u);
  size = sizeof data;
  EXPECT_EQ(RegQueryValueEx(key, "Greeting", &type, data, &size), 0);
  EXPECT_STREQ(reinterpret_cast<char*>(data), "hello");
  EXPECT_EQ(RegQueryValueEx(key, "Missing", &type, data, &size), static_cast<LONG>(ERROR_FILE_NOT_FOUND));

  HKEY child = 0;
  ASSERT_EQ(RegCreateKeyEx(key, "LongerName", 0, "", 0, KEY_QUERY_VALUE, &child, nullptr), 0);
  RegCloseKey(child);
  char name[8];
  DWORD nameSize = 10;  // "LongerName" has 10 characters: no room for the terminator
  char bigName[16];
  // The size passed in is the limit, not the real size of the array: bigName has 16 bytes but the
  // call is told 10.
  EXPECT_EQ(RegEnumKeyEx(key, 0, bigName, &nameSize), static_cast<LONG>(ERROR_MORE_DATA));
  nameSize = sizeof name;
  EXPECT_EQ(RegEnumKeyEx(key, 0, name, &nameSize), static_cast<LONG>(ERROR_MORE_DATA));
  nameSize = sizeof bigName;
  EXPECT_EQ(RegEnumKeyEx(key, 0, bigName, &nameSize), 0);
  EXPECT_STREQ(bigName, "LongerName");
  EXPECT_EQ(nameSize, 10u);
  nameSize = sizeof bigName;
  // The key has one subkey, at index 0, so index 1 ends the enumeration.
  EXPECT_EQ(RegEnumKeyEx(key, 1, bigName, &nameSize), static_cast<LONG>(ERROR_NO_MORE_ITEMS));
  RegCloseKey(key);
}

TEST(ApiBufferRules, ProfileNameListsAreCutWithTwoTerminators) {
  cvtest::TempPrefix prefix;
  const std::string file = "C:\\cvtest.ini";
  ASSERT_TRUE(WritePrivateProfileString("First", "a", "1", file));
  ASSERT_TRUE(WritePrivateProfileString("Second", "b", "2", file));

  char list[32];
  // A null section asks for the section names, each with its terminator, and one more terminator
  // closes the list. The returned length leaves out that last one: 6 + 7 = 13 of 14 bytes.
  DWORD length = GetPrivateProfileString(nullptr, nullptr, "", list, sizeof list, file);
  EXPECT_EQ(std::string(list, length + 1), std::string("First\0Second\0\0", 14));
  // A cut list still ends in two terminators, so 10 bytes keep 8 characters, even in the middle of
  // a name. With 8 bytes, 6 are kept, which is "First" and its own terminator.
  length = GetPrivateProfileString(nullptr, nullptr, "", list, 10, file);
  EXPECT_EQ(length, 8u);
  EXPECT_EQ(std::string(list, 10), std::string("First\0Se\0\0", 10));
  length = GetPrivateProfileString(nullptr, nullptr, "", list, 8, file);
  EXPECT_EQ(length, 6u);
  EXPECT_EQ(std::string(list, 8), std::string("First\0\0\0", 8));

  char value[8];
  // Trailing blanks of the default are dropped. A single value that is too long is cut to the size
  // minus one, and a blank that ends up last through the cut stays.
  EXPECT_EQ(GetPrivateProfileString("First", "missing", "dflt   ", value, sizeof value, file), 4u);
  EXPECT_STREQ(value, "dflt");
  EXPECT_EQ(GetPrivateProfileString("First", "missing", "a long default", value, sizeof value, file), 7u);
  EXPECT_STREQ(value, "a long ");
}

// An unknown name is copied with both percent signs, and its closing one does not open another
// name: "%CV_NOPE%CV_A%" stays whole, while in "%CV_NOPE%%CV_A%" the second pair is expanded. A
// "%%" is likewise kept and used up, so "50%%CV_A%" does not change.
TEST(ApiBufferRules, ExpandEnvironmentStringsKeepsUnknownNames) {
  cvtest::TempPrefix prefix;
  SetEnvironmentVariable("CV_A", "alpha");
  const struct {
    const char* Source;
    const char* Expanded;
  } cases[] = {
      {"%CV_A%\\x", "alpha\\x"},   {"%cv_a%", "alpha"},      {"%CV_NOPE%", "%CV_NOPE%"},
      {"50%%CV_A%", "50%%CV_A%"},   {"100%", "100%"},         {"%%", "%%"},
      {"%CV_NOPE%CV_A%", "%CV_NOPE%CV_A%"}, {"%CV_NOPE%%CV_A%", "%CV_NOPE%alpha"},
  };
  for (const auto& c : cases) {
    char buffer[64];
    DWORD needed = ExpandEnvironmentStrings(c.Source, buffer, sizeof buffer);
    EXPECT_STREQ(buffer, c.Expanded) << c.Source;
    // The result counts the terminator: "%cv_a%" becomes "alpha" and gives 6.
    EXPECT_EQ(needed, std::strlen(c.Expanded) + 1) << c.Source;
  }
}

}  // namespace
