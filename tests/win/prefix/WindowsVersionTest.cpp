// The version the engine sees must be the one Wine shows programs in the same
// prefix; the expected numbers are what `wine cmd /c ver` printed.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "win/Constants.h"
#include "win/prefix/WindowsVersion.h"

namespace {

using namespace win;
using namespace win::prefix;


// Fills an in-memory registry with the values a prefix might hold, lets DecideWindowsVersion read
// it through a callback, and checks the version structure that comes back. The tests walk down an
// order of precedence: a known version name under the user's Wine key wins, then the NT values of
// the machine, then a built-in default. Keys is the state shared by the helpers, and it only grows
// until cleared, so loops over cases clear it before each one.
const char* const WineKey = "Software\\Wine";
const char* const CurrentVersionKey = "Software\\Microsoft\\Windows NT\\CurrentVersion";
const char* const ControlWindowsKey = "System\\CurrentControlSet\\Control\\Windows";
const char* const ProductOptionsKey = "System\\CurrentControlSet\\Control\\ProductOptions";

class WindowsVersionTest : public ::testing::Test {
 protected:
  // Stores the text with its terminating NUL counted in the data, as registry strings normally
  // are. Values are appended, so setting the same name twice leaves two entries instead of
  // replacing the first.
  void SetString(HKEY root, const std::string& key, const std::string& name, const std::string& text,
                 DWORD type = REG_SZ) {
    Keys[{root, key}].push_back({name, type, text + '\0'});
  }
  // Lays the number out as four bytes, lowest first, whatever the host's byte order: 0x100 becomes
  // 00 01 00 00.
  void SetDword(HKEY root, const std::string& key, const std::string& name, DWORD value) {
    std::string data;
    for (int shift = 0; shift < 32; shift += 8) data += static_cast<char>(value >> shift & 0xFF);
    Keys[{root, key}].push_back({name, REG_DWORD, data});
  }
  // The values of a prefix Wine made: Windows 7 SP1.
  void SetWineDefaults() {
    SetString(HKEY_LOCAL_MACHINE, CurrentVersionKey, "CurrentVersion", "6.1");
    SetString(HKEY_LOCAL_MACHINE, CurrentVersionKey, "CurrentBuildNumber", "7601");
    SetString(HKEY_LOCAL_MACHINE, CurrentVersionKey, "CSDVersion", "Service Pack 1");
    SetDword(HKEY_LOCAL_MACHINE, ControlWindowsKey, "CSDVersion", 0x100);
    SetString(HKEY_LOCAL_MACHINE, ProductOptionsKey, "ProductType", "WinNT");
  }
  // A key that was never set yields an empty list, so the code under test cannot tell a missing
  // key from one without values. The lookup is exact, including the case of the path.
  OSVERSIONINFOEX Decide() const {
    return DecideWindowsVersion([this](HKEY root, const std::string& subKey) {
      auto found = Keys.find({root, subKey});
      return found == Keys.end() ? std::vector<KeyValueData>() : found->second;
    });
  }

  std::map<std::pair<HKEY, std::string>, std::vector<KeyValueData>> Keys;
};

// The Windows 7 values are present in every case, so a pass shows that the name overrides all of
// them together: win2003 must report a server although ProductType says WinNT, and win10 must lose
// the Service Pack 1 text.
TEST_F(WindowsVersionTest, NamesGiveWhatWineReports) {
  struct Case {
    const char* Name;
    DWORD Major, Minor, Build;  // as `ver` prints them
    DWORD Platform;
    const char* CSDVersion;
    WORD ServicePack;
    BYTE ProductType;
  } cases[] = {
      {"win10", 10, 0, 18362, VER_PLATFORM_WIN32_NT, "", 0, VER_NT_WORKSTATION},
      {"win81", 6, 3, 9600, VER_PLATFORM_WIN32_NT, "", 0, VER_NT_WORKSTATION},
      {"win8", 6, 2, 9200, VER_PLATFORM_WIN32_NT, "", 0, VER_NT_WORKSTATION},
      {"win2008r2", 6, 1, 7601, VER_PLATFORM_WIN32_NT, "Service Pack 1", 1, VER_NT_SERVER},
      {"win7", 6, 1, 7601, VER_PLATFORM_WIN32_NT, "Service Pack 1", 1, VER_NT_WORKSTATION},
      {"win2008", 6, 0, 6002, VER_PLATFORM_WIN32_NT, "Service Pack 2", 2, VER_NT_SERVER},
      {"vista", 6, 0, 6002, VER_PLATFORM_WIN32_NT, "Service Pack 2", 2, VER_NT_WORKSTATION},
      {"winvista", 6, 0, 6002, VER_PLATFORM_WIN32_NT, "Service Pack 2", 2, VER_NT_WORKSTATION},
      {"win2003", 5, 2, 3790, VER_PLATFORM_WIN32_NT, "Service Pack 2", 2, VER_NT_SERVER},
      {"win2k3", 5, 2, 3790, VER_PLATFORM_WIN32_NT, "Service Pack 2", 2, VER_NT_SERVER},
      {"winxp64", 5, 2, 3790, VER_PLATFORM_WIN32_NT, "Service Pack 2", 2, VER_NT_WORKSTATION},
      {"winxp", 5, 1, 2600, VER_PLATFORM_WIN32_NT, "Service Pack 3", 3, VER_NT_WORKSTATION},
      {"win2k", 5, 0, 2195, VER_PLATFORM_WIN32_NT, "Service Pack 4", 4, VER_NT_WORKSTATION},
      {"win2000", 5, 0, 2195, VER_PLATFORM_WIN32_NT, "Service Pack 4", 4, VER_NT_WORKSTATION},
      {"nt2k", 5, 0, 2195, VER_PLATFORM_WIN32_NT, "Service Pack 4", 4, VER_NT_WORKSTATION},
      {"nt40", 4, 0, 1381, VER_PLATFORM_WIN32_NT, "Service Pack 6a", 6, VER_NT_WORKSTATION},
      {"nt351", 3, 51, 1057, VER_PLATFORM_WIN32_NT, "Service Pack 5", 5, VER_NT_WORKSTATION},
      {"winme", 4, 90, 73010104, VER_PLATFORM_WIN32_WINDOWS, " ", 0, 0},
      {"win98", 4, 10, 67766446, VER_PLATFORM_WIN32_WINDOWS, " A ", 0, 0},
      {"win95", 4, 0, 67109814, VER_PLATFORM_WIN32_WINDOWS, "", 0, 0},
      {"win31", 3, 10, 0, VER_PLATFORM_WIN32s, "Win32s 1.3", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Keys.clear();
    SetWineDefaults();
    SetString(HKEY_CURRENT_USER, WineKey, "Version", c.Name);
    OSVERSIONINFOEX info = Decide();
    EXPECT_EQ(info.dwMajorVersion, c.Major);
    EXPECT_EQ(info.dwMinorVersion, c.Minor);
    EXPECT_EQ(info.dwBuildNumber, c.Build);
    EXPECT_EQ(info.dwPlatformId, c.Platform);
    EXPECT_EQ(info.szCSDVersion, c.CSDVersion);
    EXPECT_EQ(info.wServicePackMajor, c.ServicePack);
    EXPECT_EQ(info.wProductType, c.ProductType);
  }
}

TEST_F(WindowsVersionTest, The95FamilyKeepsMajorAndMinorInTheBuildsHighWord) {
  SetString(HKEY_CURRENT_USER, WineKey, "Version", "win98");
  OSVERSIONINFOEX info = Decide();
  // 67766446 is 0x040A08AE: the low word 0x08AE is build 2222, and the high word holds major 4 in
  // its upper byte and minor 0x0A, that is 10, in its lower one.
  EXPECT_EQ(info.dwBuildNumber & 0xFFFF, 2222u);
  EXPECT_EQ(info.dwBuildNumber >> 16, 0x040Au);
}

TEST_F(WindowsVersionTest, OnlyAVersionNameOfTheUserCounts) {
  struct Case {
    const char* What;
    HKEY Root;
    const char* Name;
    DWORD Type;
    DWORD ExpectedMajor;
    DWORD ExpectedMinor;
  } cases[] = {
      {"user's name", HKEY_CURRENT_USER, "winxp", REG_SZ, 5, 1},
      {"expandable string", HKEY_CURRENT_USER, "win2k", REG_EXPAND_SZ, 5, 0},
      {"names are case-sensitive", HKEY_CURRENT_USER, "WinXP", REG_SZ, 5, 2},
      {"unknown name", HKEY_CURRENT_USER, "win11", REG_SZ, 5, 2},
      {"machine's name is not read by Wine", HKEY_LOCAL_MACHINE, "win2k", REG_SZ, 5, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    Keys.clear();
    // The fallback is 5.2 because no accepted name in the table gives it and it is not the default
    // 6.1 either. A result of 5.2 therefore proves that the name was ignored and the NT values
    // were read.
    SetString(HKEY_LOCAL_MACHINE, CurrentVersionKey, "CurrentVersion", "5.2");
    SetString(c.Root, WineKey, "Version", c.Name, c.Type);
    OSVERSIONINFOEX info = Decide();
    EXPECT_EQ(info.dwMajorVersion, c.ExpectedMajor);
    EXPECT_EQ(info.dwMinorVersion, c.ExpectedMinor);
  }
}

TEST_F(WindowsVersionTest, ReadsTheNtValuesOfThePrefix) {
  SetString(HKEY_LOCAL_MACHINE, CurrentVersionKey, "CurrentVersion", "5.1");
  SetString(HKEY_LOCAL_MACHINE, CurrentVersionKey, "CurrentBuildNumber", "2600");
  SetString(HKEY_LOCAL_MACHINE, CurrentVersionKey, "CSDVersion", "Service Pack 3");
  // The high byte of the low word is the major service pack and the low byte the minor, so 0x300
  // means 3.0.
  SetDword(HKEY_LOCAL_MACHINE, ControlWindowsKey, "CSDVersion", 0x300);
  SetString(HKEY_LOCAL_MACHINE, ProductOptionsKey, "ProductType", "ServerNT");
  OSVERSIONINFOEX info = Decide();
  EXPECT_EQ(info.dwMajorVersion, 5u);
  EXPECT_EQ(info.dwMinorVersion, 1u);
  EXPECT_EQ(info.dwBuildNumber, 2600u);
  EXPECT_EQ(info.dwPlatformId, VER_PLATFORM_WIN32_NT);
  EXPECT_EQ(info.szCSDVersion, "Service Pack 3");
  EXPECT_EQ(info.wServicePackMajor, 3u);
  EXPECT_EQ(info.wServicePackMinor, 0u);
  EXPECT_EQ(info.wProductType, VER_NT_SERVER);
}

TEST_F(WindowsVersionTest, ServicePackComesFromTheDwordElseFromTheText) {
  SetString(HKEY_LOCAL_MACHINE, CurrentVersionKey, "CurrentVersion", "6.0");
  // With no DWORD set, both numbers have to be parsed out of this text.
  SetString(HKEY_LOCAL_MACHINE, CurrentVersionKey, "CSDVersion", "Service Pack 2.1");
  OSVERSIONINFOEX fromText = Decide();
  EXPECT_EQ(fromText.wServicePackMajor, 2u);
  EXPECT_EQ(fromText.wServicePackMinor, 1u);

  // The text from above is still in the registry, so the answer changing from 2.1 to 1.2 shows
  // that the DWORD takes precedence. Of 0x10102 the low word 0x0102 is split into 1 and 2; the bit
  // above it must not leak into the major number.
  SetDword(HKEY_LOCAL_MACHINE, ControlWindowsKey, "CSDVersion", 0x10102);
  OSVERSIONINFOEX fromDword = Decide();
  EXPECT_EQ(fromDword.wServicePackMajor, 1u);  // only the low word counts
  EXPECT_EQ(fromDword.wServicePackMinor, 2u);
}

// Wine reads the numbers as wcstoul does; a version without a major number is no version.
TEST_F(WindowsVersionTest, NumbersAreReadLikeWine) {
  // Leading blanks are skipped and parsing stops at the first character that is no digit, so "
  // 5.1x" is 5.1 and "2600abc" is 2600. A missing minor or build counts as 0. With "x" or "0.5"
  // the major number is 0, and then the build is dropped as well: the result is 6.1.7601, not
  // 6.1.2600.
  struct Case {
    const char* CurrentVersion;
    const char* Build;  // null: no value
    DWORD Major, Minor, BuildNumber;
  } cases[] = {
      {" 5.1x", "2600abc", 5, 1, 2600}, {"5.2", nullptr, 5, 2, 0},   {"10", "19041", 10, 0, 19041},
      {"x", "2600", 6, 1, 7601},        {"0.5", "2600", 6, 1, 7601},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.CurrentVersion);
    Keys.clear();
    SetString(HKEY_LOCAL_MACHINE, CurrentVersionKey, "CurrentVersion", c.CurrentVersion);
    if (c.Build) SetString(HKEY_LOCAL_MACHINE, CurrentVersionKey, "CurrentBuildNumber", c.Build);
    OSVERSIONINFOEX info = Decide();
    EXPECT_EQ(info.dwMajorVersion, c.Major);
    EXPECT_EQ(info.dwMinorVersion, c.Minor);
    EXPECT_EQ(info.dwBuildNumber, c.BuildNumber);
  }
}

// Every lookup returns an empty list here, so these numbers come from the code's own default and
// not from SetWineDefaults, which happens to describe the same version.
TEST_F(WindowsVersionTest, AnEmptyPrefixIsWindows7ServicePack1) {
  OSVERSIONINFOEX info = Decide();
  EXPECT_EQ(info.dwMajorVersion, 6u);
  EXPECT_EQ(info.dwMinorVersion, 1u);
  EXPECT_EQ(info.dwBuildNumber, 7601u);
  EXPECT_EQ(info.dwPlatformId, VER_PLATFORM_WIN32_NT);
  EXPECT_EQ(info.szCSDVersion, "Service Pack 1");
  EXPECT_EQ(info.wServicePackMajor, 1u);
  EXPECT_EQ(info.wProductType, VER_NT_WORKSTATION);
}

}  // namespace
