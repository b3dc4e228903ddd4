/*
 * Checks how membership of the administrator and power user groups is decided for each Windows
 * family. The stub host holds two sources, direct membership answers and a list of token groups,
 * and records the calls made to it. Several tests let the sources contradict each other, so the
 * result shows which one was used and the recorded calls confirm it.
 */
#include "sysops/Rights.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "StubHost.h"
#include "support/TempPrefix.h"

namespace {

using sysopstest::StubHost;
using sysopstest::StubHostScope;

const std::string Administrators = "S-1-5-32-544";
const std::string PowerUsers = "S-1-5-32-547";

// The whole recorded text must match, including an argument such as the SID after
// "CheckTokenMembership".
bool Called(const StubHost& host, const std::string& call) {
  return std::find(host.Calls.begin(), host.Calls.end(), call) != host.Calls.end();
}

TEST(UsingWinNT, FollowsThePlatformId) {
  StubHostScope host;
  host->Version = StubHost::NtVersion(4, 0);
  EXPECT_TRUE(sysops::UsingWinNT());
  host->Version = StubHost::Win98Version();
  EXPECT_FALSE(sysops::UsingWinNT());
  // Without a version the platform is unknown, which counts as not being NT.
  host->Version.reset();
  EXPECT_FALSE(sysops::UsingWinNT());
}

// The answer is yes without any recorded call to the host.
TEST(Rights, EveryoneIsAdministratorOnThe95Family) {
  StubHostScope host;
  host->Version = StubHost::Win98Version();
  EXPECT_TRUE(sysops::IsAdminLoggedOn());
  EXPECT_TRUE(sysops::IsPowerUserLoggedOn());
  EXPECT_TRUE(host->Calls.empty());
}

TEST(Rights, Windows2000AndLaterAskCheckTokenMembership) {
  StubHostScope host;
  host->Version = StubHost::NtVersion(5, 0);
  host->Memberships = {{Administrators, win::FALSE}, {PowerUsers, win::TRUE}};
  // The token lists the administrators as enabled while the membership answer is no. A false
  // result therefore proves that the token groups were ignored.
  host->TokenGroups = {{{Administrators, win::SE_GROUP_ENABLED}}};
  EXPECT_FALSE(sysops::IsAdminLoggedOn());
  EXPECT_TRUE(sysops::IsPowerUserLoggedOn());
  EXPECT_FALSE(Called(*host, "GetTokenGroups"));
}

// No membership answer is set, so the check itself fails. The enabled group in the token must not
// be used as a fallback.
TEST(Rights, AFailedMembershipCheckIsNoMembership) {
  StubHostScope host;
  host->Version = StubHost::NtVersion(6, 1);
  host->TokenGroups = {{{Administrators, win::SE_GROUP_ENABLED}}};
  EXPECT_FALSE(sysops::IsAdminLoggedOn());
  EXPECT_TRUE(Called(*host, "CheckTokenMembership " + Administrators));
  EXPECT_FALSE(Called(*host, "GetTokenGroups"));
}

TEST(Rights, OlderNtReadsTheTokenGroups) {
  struct Case {
    const char* Name;
    std::optional<std::vector<win::SID_AND_ATTRIBUTES>> Groups;
    bool Expected;
  };
  // A group counts only if it is enabled and not marked deny-only, so having the SID in the list
  // isn't enough. A token that can't be read means no membership.
  const Case cases[] = {
      {"enabled", {{{"S-1-1-0", win::SE_GROUP_ENABLED}, {Administrators, win::SE_GROUP_ENABLED}}}, true},
      {"deny only",
       {{{Administrators, win::SE_GROUP_ENABLED | win::SE_GROUP_USE_FOR_DENY_ONLY}}},
       false},
      {"not enabled", {{{Administrators, 0}}}, false},
      {"other groups", {{{PowerUsers, win::SE_GROUP_ENABLED}}}, false},
      {"no token", std::nullopt, false},
  };
  for (const Case& c : cases) {
    StubHostScope host;
    host->Version = StubHost::NtVersion(4, 0);
    // The reverse contradiction: the membership check would say yes, but NT 4.0 must not ask it.
    host->Memberships = {{Administrators, win::TRUE}};
    host->TokenGroups = c.Groups;
    EXPECT_EQ(sysops::IsAdminLoggedOn(), c.Expected) << c.Name;
    EXPECT_FALSE(Called(*host, "CheckTokenMembership " + Administrators)) << c.Name;
  }
}

// Unlike on the 95 family, an unknown platform grants nothing.
TEST(Rights, UnknownPlatformIsNoMembership) {
  StubHostScope host;
  host->Version.reset();
  EXPECT_FALSE(sysops::IsAdminLoggedOn());
  EXPECT_FALSE(sysops::IsPowerUserLoggedOn());
}

TEST(RightsOnAPrefix, AFreshPrefixIsNtWithTheUserAsAdministrator) {
  cvtest::TempPrefix prefix;
  EXPECT_TRUE(sysops::UsingWinNT());
  EXPECT_TRUE(sysops::IsAdminLoggedOn());
}

}  // namespace
