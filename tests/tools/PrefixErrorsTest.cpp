// What reg says when the prefix itself cannot be used: missing (query and
// delete never create one) or with a damaged registry file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "ToolPrefix.h"
#include "support/ProgramRun.h"
#include "support/TempDirectory.h"

namespace cvtest {
namespace {

TEST(PrefixErrorsTest, QueryAndDeleteNeedAPrefix) {
  TempDirectory root;
  // Only the path is formed here; the directory is never made by the test.
  std::string missing = root / "missing";
  // The element type is spelled out because the loop cannot deduce a list of vectors from nested
  // braces.
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"reg", "query", "HKCU\\Software"},
        std::vector<std::string>{"reg", "delete", "HKCU\\Software\\X", "/f"}}) {
    ProgramResult result = RunCvprefix(arguments, missing);
    EXPECT_EQ(result.ExitCode, 1);
    EXPECT_EQ(result.Out, "");
    EXPECT_EQ(result.Err, "cvprefix: There is no prefix at " + missing + ".\n");
  }
  // Checked after both commands, so neither of them may have created the directory.
  EXPECT_FALSE(std::filesystem::exists(missing));
}

TEST(PrefixErrorsTest, DamagedRegistryFileIsReportedAndLeftAsItIs) {
  ToolPrefix prefix;
  // The header and the key line are well formed; the damage is the single value, since "zz" are
  // not hexadecimal digits.
  const std::string damaged =
      "WINE REGISTRY Version 2\n;; All keys relative to REGISTRY\\\\User\\\\.Default\n\n"
      "#arch=win64\n\n[Software\\\\Broken] 1797592232\n\"name\"=dword:zz\n";
  // Replaces the file of a working prefix. Both commands below work on HKCU, which is kept in
  // user.reg, and still they must fail: one damaged file stops the use of the whole prefix.
  std::ofstream(prefix.Directory() + "/userdef.reg", std::ios::binary | std::ios::trunc) << damaged;
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"reg", "query", "HKCU\\Software"},
        std::vector<std::string>{"reg", "add", "HKCU\\Software\\X", "/f"}}) {
    ProgramResult result = prefix.Run(arguments);
    EXPECT_EQ(result.ExitCode, 1);
    EXPECT_EQ(result.Out, "");
    EXPECT_EQ(result.Err.substr(0, 10), "cvprefix: ") << result.Err;
    EXPECT_NE(result.Err.find("userdef.reg"), std::string::npos) << result.Err;
  }
  EXPECT_EQ(prefix.Hive("userdef.reg"), damaged);
  // The refused "reg add" must not have reached the intact hive either.
  EXPECT_EQ(prefix.Hive("user.reg").find("[Software\\\\X]"), std::string::npos);
}

}  // namespace
}  // namespace cvtest
