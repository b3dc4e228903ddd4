/*
 * Checks the user and computer names on a temporary prefix, and that both are empty when the host
 * fails the calls.
 */
#include <gtest/gtest.h>

#include "StubHost.h"
#include "support/TempPrefix.h"
#include "sysops/SystemNames.h"

namespace {

TEST(SystemNames, AreTheNamesOfThePrefix) {
  cvtest::TempPrefix prefix;
  EXPECT_EQ(sysops::GetUserNameString(), "tester");
  std::string computer = sysops::GetComputerNameString();
  EXPECT_FALSE(computer.empty());
  // Windows limits a NetBIOS computer name to 15 characters.
  EXPECT_LE(computer.size(), 15u);
}

TEST(SystemNames, AreEmptyWhenTheSystemCannotTell) {
  sysopstest::StubHostScope host;
  EXPECT_EQ(sysops::GetUserNameString(), "");
  EXPECT_EQ(sysops::GetComputerNameString(), "");
}

}  // namespace
