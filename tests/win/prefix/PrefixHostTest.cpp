// What the prefix host answers itself: queued restart operations, the Windows
// version a prefix reports, and the user's rights.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/TempPrefix.h"
#include "win/Api.h"
#include "win/prefix/PendingRenames.h"

namespace {

using namespace win;

// A string literal with the zero bytes inside it.
template <std::size_t N>
std::string Bytes(const char (&literal)[N]) {
  // N counts the terminating zero as well, so N - 1 keeps the inner zeros and drops that one.
  // Constructing from the pointer alone would stop at the first zero.
  return std::string(literal, N - 1);
}

// Reads the raw bytes of the queue: the first query asks for the size, the second fetches the
// data. A missing value gives an empty string, a missing key "<no key>", so the two can be told
// apart.
std::string PendingOperations() {
  HKEY key = 0;
  if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, prefix::SessionManagerKey, 0, KEY_QUERY_VALUE, &key) != 0) return "<no key>";
  DWORD type = 0;
  DWORD size = 0;
  std::string data;
  if (RegQueryValueEx(key, prefix::PendingFileRenameOperations, &type, nullptr, &size) == 0) {
    data.resize(size);
    RegQueryValueEx(key, prefix::PendingFileRenameOperations, &type, reinterpret_cast<BYTE*>(data.data()), &size);
  }
  RegCloseKey(key);
  EXPECT_TRUE(data.empty() || type == REG_MULTI_SZ);
  return data;
}

TEST(PrefixHost, DelayedMovesAreQueuedAsWineBootAppliesThem) {
  cvtest::TempPrefix prefix;
  EXPECT_TRUE(MoveFileEx("C:\\pend\\a.txt", "C:\\pend\\b.txt", MOVEFILE_DELAY_UNTIL_REBOOT));
  EXPECT_TRUE(MoveFileEx("C:\\pend\\del.txt", "", MOVEFILE_DELAY_UNTIL_REBOOT));
  EXPECT_TRUE(MoveFileEx("C:\\pend\\new.txt", "C:\\pend\\old.txt",
                         MOVEFILE_DELAY_UNTIL_REBOOT | MOVEFILE_REPLACE_EXISTING));
  // Operations are stored as pairs of zero-terminated strings. A deletion has an empty second
  // string, and "!" before the target marks that an existing file may be replaced. Of the last two
  // zeros, one ends old.txt and the other ends the list.
  const std::string expected = Bytes(
      "\\??\\C:\\pend\\a.txt\0\\??\\C:\\pend\\b.txt\0"
      "\\??\\C:\\pend\\del.txt\0\0"
      "\\??\\C:\\pend\\new.txt\0!\\??\\C:\\pend\\old.txt\0\0");
  EXPECT_EQ(PendingOperations(), expected);

  // A later run appends to what is queued.
  prefix.Reopen();
  EXPECT_TRUE(MoveFileEx("C:\\x", "", MOVEFILE_DELAY_UNTIL_REBOOT));
  // The old list terminator has to go before anything is appended, hence size() - 1. The three
  // zeros after C:\x end the name, the empty target and the list.
  EXPECT_EQ(PendingOperations(), expected.substr(0, expected.size() - 1) + Bytes("\\??\\C:\\x\0\0\0"));

  // A delayed move can't be combined with permission to copy.
  EXPECT_FALSE(MoveFileEx("C:\\x", "C:\\y", MOVEFILE_DELAY_UNTIL_REBOOT | MOVEFILE_COPY_ALLOWED));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

TEST(PrefixHost, ParsesQueuedOperationsWithAndWithoutTheListTerminator) {
  using Pairs = std::vector<std::pair<std::string, std::string>>;
  const Pairs expected = {{"\\??\\C:\\a", "\\??\\C:\\b"}, {"\\??\\C:\\d", ""}};
  // The buffers differ only in their closing zeros. Three end the name d, its empty target and the
  // list; two leave out the list terminator; with one, even the empty target is missing, and d
  // still reads as a deletion.
  EXPECT_EQ(prefix::ParsePendingRenames(Bytes("\\??\\C:\\a\0\\??\\C:\\b\0\\??\\C:\\d\0\0\0")), expected);
  EXPECT_EQ(prefix::ParsePendingRenames(Bytes("\\??\\C:\\a\0\\??\\C:\\b\0\\??\\C:\\d\0\0")), expected);
  EXPECT_EQ(prefix::ParsePendingRenames(Bytes("\\??\\C:\\a\0\\??\\C:\\b\0\\??\\C:\\d\0")), expected);
  EXPECT_EQ(prefix::ParsePendingRenames(""), Pairs{});
}

TEST(PrefixHost, TheWineVersionSettingDecidesTheWindowsVersion) {
  cvtest::TempPrefix prefix;
  OSVERSIONINFOEX version;
  // Nothing has been set yet, so this is the default: 6.1 build 7601 with service pack 1, which is
  // Windows 7.
  ASSERT_TRUE(GetVersionEx(version));
  EXPECT_EQ(version.dwPlatformId, VER_PLATFORM_WIN32_NT);
  EXPECT_EQ(version.dwMajorVersion, 6u);
  EXPECT_EQ(version.dwMinorVersion, 1u);
  EXPECT_EQ(version.dwBuildNumber, 7601u);
  EXPECT_EQ(version.wServicePackMajor, 1u);

  HKEY key = 0;
  ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "Software\\Wine", 0, "", 0, KEY_SET_VALUE, &key, nullptr), 0);
  const char win98[] = "win98";
  // sizeof includes the terminating zero, which belongs to the stored REG_SZ data.
  ASSERT_EQ(RegSetValueEx(key, "Version", 0, REG_SZ, reinterpret_cast<const BYTE*>(win98), sizeof win98), 0);
  RegCloseKey(key);
  prefix.Reopen();
  ASSERT_TRUE(GetVersionEx(version));
  EXPECT_EQ(version.dwPlatformId, VER_PLATFORM_WIN32_WINDOWS);
  EXPECT_EQ(version.dwMajorVersion, 4u);
  EXPECT_EQ(version.dwMinorVersion, 10u);
}

TEST(PrefixHost, TheUserIsAnAdministratorButNoPowerUser) {
  cvtest::TempPrefix prefix;
  // Well-known security identifiers, in order: Administrators, Power Users, Users and Everyone.
  const struct {
    const char* Sid;
    BOOL Member;
  } cases[] = {{"S-1-5-32-544", TRUE}, {"S-1-5-32-547", FALSE}, {"S-1-5-32-545", TRUE}, {"S-1-1-0", TRUE}};
  for (const auto& c : cases) {
    // Starts with the opposite answer, so a call that succeeds without storing a result is
    // noticed.
    BOOL member = !c.Member;
    ASSERT_TRUE(CheckTokenMembership(c.Sid, &member));
    EXPECT_EQ(member, c.Member) << c.Sid;
  }
}

TEST(PrefixHost, TheEnvironmentPointsIntoThePrefix) {
  cvtest::TempPrefix prefix;
  char value[MAX_PATH];
  ASSERT_GT(GetEnvironmentVariable("SystemRoot", value, sizeof value), 0u);
  EXPECT_STREQ(value, "C:\\windows");
  ASSERT_GT(GetEnvironmentVariable("USERPROFILE", value, sizeof value), 0u);
  EXPECT_STREQ(value, "C:\\users\\tester");
  ASSERT_GT(GetEnvironmentVariable("TEMP", value, sizeof value), 0u);
  EXPECT_EQ(std::string(value).rfind("C:\\", 0), 0u) << value;
}

}  // namespace
