/*
 * Checks GetEnv and GetCmdTail against a stub host whose environment and command line the tests
 * set directly.
 */
#include "sysops/EnvironmentHelpers.h"

#include <gtest/gtest.h>

#include <string>

#include "StubHost.h"

namespace {

using sysopstest::StubHostScope;

TEST(GetEnv, ReadsValuesOfAnyLengthAndNothingForAMissingVariable) {
  StubHostScope host;
  // A value of 255 characters and its terminator fill 256 bytes exactly, so the lengths crowd
  // around that edge.
  for (std::size_t length : {0u, 1u, 253u, 254u, 255u, 256u, 1000u}) {
    host->Environment["VALUE"] = std::string(length, 'v');
    EXPECT_EQ(sysops::GetEnv("VALUE"), std::string(length, 'v')) << length;
  }
  EXPECT_EQ(sysops::GetEnv("MISSING"), "");
}

TEST(GetCmdTail, SkipsTheProgramNameAndTheBlanksAfterIt) {
  struct Case {
    std::string CommandLine, Expected;
  };
  // Quotes may open in the middle of the program name, an unclosed one swallows the rest, and
  // blanks after the parameters are kept.
  const Case cases[] = {
      {"\"C:\\cvsetup.exe\" /SILENT", "/SILENT"},
      {"C:\\cvsetup.exe   /a  /b ", "/a  /b "},
      {"\"C:\\Program Files\\cvsetup.exe\" \"/DIR=C:\\My App\"", "\"/DIR=C:\\My App\""},
      {"C:\\\"My Setup\"\\cvsetup.exe /x", "/x"},
      {"cvsetup.exe\t/x", "/x"},
      {"cvsetup.exe", ""},
      {"\"C:\\unclosed quote /x", ""},
      {"", ""},
  };
  StubHostScope host;
  for (const Case& c : cases) {
    host->CommandLine = c.CommandLine;
    EXPECT_EQ(sysops::GetCmdTail(), c.Expected) << c.CommandLine;
  }
}

}  // namespace
