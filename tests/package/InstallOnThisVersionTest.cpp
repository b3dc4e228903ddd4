// The version test on both families, and the running version as the prefix
// reports it.
#include "package/InstallOnThisVersion.h"

#include <gtest/gtest.h>

#include <cstring>

#include "support/TempPrefix.h"
#include "win/Api.h"

namespace {

using namespace package;

// The major number sits in the top byte, the minor in the next and the build in the low 16 bits,
// so comparing two packed values as plain numbers orders them as versions. Packed(4, 10, 2222)
// gives 0x040A08AE. Nothing is masked: a minor above 255 or a build above 65535 would spill into
// the field above it.
constexpr std::uint32_t Packed(std::uint32_t major, std::uint32_t minor, std::uint32_t build = 0) {
  return major << 24 | minor << 16 | build;
}

constexpr TWindowsVersion Windows98{Packed(4, 10, 2222), 0, false};
// The service pack has its major number in the high byte, so 0x0400 is service pack 4 with minor
// 0.
constexpr TWindowsVersion Windows2000SP4{Packed(5, 0, 2195), 0x0400, true};

TEST(InstallOnThisVersionTest, DecidesByTheRunningFamily) {
  struct Case {
    const char* Name;
    TWindowsVersion Running;
    // The three numbers of a requirement are the 95 family version, the NT version and the NT
    // service pack. Only the version of the running family counts. A zero there in Min means the
    // entry is not meant for that family, while a zero in Below sets no upper limit.
    TVersionRequirement Min;
    TVersionRequirement Below;
    TInstallOnThisVersionResult Expected;
  };
  // Min is inclusive and Below exclusive. The NT service pack decides only when the versions tie,
  // and a requirement with build 0 ties with every build of that version. Against 5.0.2195 with
  // 0x0400, a Below of 5.0 with 0x0401 still installs, but one of 5.0.2194 with 0x0500 is too
  // high, because the running build is already newer than 2194.
  const Case cases[] = {
      {"95 family, no minimum", Windows98, {0, Packed(4, 0), 0}, {}, irNotOnThisPlatform},
      {"NT, no minimum", Windows2000SP4, {Packed(4, 0), 0, 0}, {}, irNotOnThisPlatform},
      {"95 family, minimum met", Windows98, {Packed(4, 10), 0, 0}, {}, irInstall},
      {"95 family, exact minimum", Windows98, {Packed(4, 10, 2222), 0, 0}, {}, irInstall},
      {"95 family, newer build needed", Windows98, {Packed(4, 10, 2223), 0, 0}, {}, irVersionTooLow},
      {"95 family, ignores the NT service pack", Windows98, {Packed(4, 10), 0, 0x0500}, {}, irInstall},
      {"NT, service pack too low", Windows2000SP4, {0, Packed(5, 0), 0x0500}, {}, irVersionTooLow},
      {"NT, service pack met", Windows2000SP4, {0, Packed(5, 0), 0x0400}, {}, irInstall},
      {"NT, service pack of an older version", Windows2000SP4, {0, Packed(4, 0), 0x0600}, {}, irInstall},
      {"NT, version too low", Windows2000SP4, {0, Packed(5, 1), 0}, {}, irVersionTooLow},
      {"95 family, below a newer version", Windows98, {Packed(4, 0), 0, 0}, {Packed(4, 90), 0, 0}, irInstall},
      {"95 family, below its own version", Windows98, {Packed(4, 0), 0, 0}, {Packed(4, 10), 0, 0}, irVersionTooHigh},
      {"95 family, below a later build", Windows98, {Packed(4, 0), 0, 0}, {Packed(4, 10, 2223), 0, 0}, irInstall},
      {"95 family, below its own build", Windows98, {Packed(4, 0), 0, 0}, {Packed(4, 10, 2222), 0, 0},
       irVersionTooHigh},
      {"NT, below an older version", Windows2000SP4, {0, Packed(4, 0), 0}, {0, Packed(4, 0), 0}, irVersionTooHigh},
      {"NT, below its own version", Windows2000SP4, {0, Packed(4, 0), 0}, {0, Packed(5, 0), 0}, irVersionTooHigh},
      {"NT, below a later service pack", Windows2000SP4, {0, Packed(4, 0), 0}, {0, Packed(5, 0), 0x0401},
       irInstall},
      {"NT, below its own service pack", Windows2000SP4, {0, Packed(4, 0), 0}, {0, Packed(5, 0), 0x0400},
       irVersionTooHigh},
      {"NT, below a newer version", Windows2000SP4, {0, Packed(4, 0), 0}, {0, Packed(5, 1), 0}, irInstall},
      {"NT, below its own build", Windows2000SP4, {0, Packed(4, 0), 0}, {0, Packed(5, 0, 2195), 0x0500},
       irInstall},
      {"NT, below an older build", Windows2000SP4, {0, Packed(4, 0), 0}, {0, Packed(5, 0, 2194), 0x0500},
       irVersionTooHigh},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(InstallOnThisVersion(c.Min, c.Below, c.Running), c.Expected) << c.Name;
  }
}

class WindowsVersionTest : public testing::Test {
 protected:
  // The version is written to the registry first and the prefix reopened afterwards, so that it
  // comes up with the new setting. A failing ASSERT_EQ leaves only this helper; the calling test
  // goes on.
  void UseWineVersion(const char* name) {
    win::HKEY key = 0;
    ASSERT_EQ(win::RegCreateKeyEx(win::HKEY_CURRENT_USER, "Software\\Wine", 0, "", 0, win::KEY_ALL_ACCESS, &key,
                                  nullptr),
              0);
    ASSERT_EQ(win::RegSetValueEx(key, "Version", 0, win::REG_SZ, reinterpret_cast<const win::BYTE*>(name),
                                 static_cast<win::DWORD>(std::strlen(name) + 1)),
              0);
    win::RegCloseKey(key);
    Prefix.Reopen();
  }

  void SetNT4ServicePack(win::DWORD servicePack) {
    win::HKEY key = 0;
    ASSERT_EQ(win::RegCreateKeyEx(win::HKEY_LOCAL_MACHINE, "System\\CurrentControlSet\\Control\\Windows", 0, "", 0,
                                  win::KEY_ALL_ACCESS, &key, nullptr),
              0);
    // A REG_DWORD is stored low byte first, so 0x0600 becomes 00 06 00 00. Only the low 16 bits of
    // the argument are kept.
    const win::BYTE value[4] = {static_cast<win::BYTE>(servicePack), static_cast<win::BYTE>(servicePack >> 8), 0, 0};
    ASSERT_EQ(win::RegSetValueEx(key, "CSDVersion", 0, win::REG_DWORD, value, 4), 0);
    win::RegCloseKey(key);
  }

  cvtest::TempPrefix Prefix;
};

// Windows 98 repeats its major and minor number in the high word of the build number. Left in,
// they would run into the version fields of the packed value, so only the low word, 2222, may
// remain.
TEST_F(WindowsVersionTest, NinetyFiveFamilyKeepsOnlyTheLowBuildWord) {
  UseWineVersion("win98");
  const TWindowsVersion running = GetWindowsVersion();
  EXPECT_EQ(running.Version, Packed(4, 10, 2222));
  EXPECT_FALSE(running.IsNT);
  EXPECT_EQ(running.NTServicePack, 0);
}

TEST_F(WindowsVersionTest, NTFiveAndLaterReportTheirServicePack) {
  UseWineVersion("winxp");
  const TWindowsVersion running = GetWindowsVersion();
  EXPECT_EQ(running.Version, Packed(5, 1, 2600));
  EXPECT_TRUE(running.IsNT);
  // Service pack 3, minor 0, in the same high and low byte form as the registry value used for NT
  // 4.
  EXPECT_EQ(running.NTServicePack, 0x0300);
}

TEST_F(WindowsVersionTest, NTFourTakesTheServicePackFromTheRegistry) {
  UseWineVersion("nt40");
  // NT 4 reports the CSDVersion number unchanged, so the value written here is the one expected
  // below.
  SetNT4ServicePack(0x0600);
  const TWindowsVersion running = GetWindowsVersion();
  EXPECT_EQ(running.Version, Packed(4, 0, 1381));
  EXPECT_TRUE(running.IsNT);
  EXPECT_EQ(running.NTServicePack, 0x0600);
}

}  // namespace
