// "cvprefix init": a fresh prefix where none is, and nothing touched where
// one is already.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "ToolPrefix.h"
#include "support/ProgramRun.h"
#include "support/TempDirectory.h"

namespace cvtest {
namespace {

TEST(InitCommandTest, CreatesThePrefixNamedOnTheCommandLine) {
  TempDirectory root;
  std::string directory = root / "made";
  // The directory is given with a slash at its end, and the message is expected without it. The
  // second argument names another directory, which must stay unused when the command line names
  // one.
  ProgramResult made = RunCvprefix({"init", directory + "/"}, root / "unused");
  EXPECT_EQ(made.ExitCode, 0) << made.Err;
  EXPECT_EQ(made.Out, "Created a fresh prefix in " + directory + ".\n");
  EXPECT_TRUE(std::filesystem::exists(directory + "/system.reg"));
  EXPECT_TRUE(std::filesystem::exists(directory + "/dosdevices"));
  EXPECT_FALSE(std::filesystem::exists(root / "unused"));
  // Existing files alone do not prove a usable prefix, so a value that a fresh one must contain is
  // queried as well.
  EXPECT_EQ(RunCvprefix({"reg", "query", "HKLM\\Software\\Microsoft\\Windows\\CurrentVersion", "/v", "ProgramFilesDir"},
                        directory)
                .ExitCode,
            0);
}

TEST(InitCommandTest, DefaultsToWinePrefix) {
  TempDirectory root;
  // With no directory on the command line, the one handed to RunCvprefix is used.
  ProgramResult made = RunCvprefix({"init"}, root / "fromenv");
  EXPECT_EQ(made.Out, "Created a fresh prefix in " + (root / "fromenv") + ".\n");
  EXPECT_TRUE(std::filesystem::exists(root / "fromenv/user.reg"));
}

TEST(InitCommandTest, LeavesAnExistingPrefixAlone) {
  ToolPrefix prefix;
  // The value marks the prefix and must be added before the copy of the hive is taken. A prefix
  // made anew would lack it, and the comparison of the whole text would fail.
  prefix.MustRun({"reg", "add", "HKCU\\Software\\CvInit", "/v", "kept", "/d", "yes"});
  std::string before = prefix.Hive("user.reg");
  ProgramResult again = prefix.Run({"init"});
  EXPECT_EQ(again.ExitCode, 0);
  EXPECT_EQ(again.Out, "A prefix exists already in " + prefix.Directory() + "; it was left as it is.\n");
  EXPECT_EQ(prefix.Hive("user.reg"), before);
}

TEST(InitCommandTest, RefusesADirectoryThatHoldsSomethingElse) {
  TempDirectory root;
  std::ofstream(root / "notes.txt") << "mine";
  ProgramResult made = RunCvprefix({"init", root.Path()}, root / "unused");
  EXPECT_EQ(made.ExitCode, 1);
  // Ten is the length of "cvprefix: "; a shorter message is compared whole and does not throw.
  EXPECT_EQ(made.Err.substr(0, 10), "cvprefix: ");
  EXPECT_TRUE(std::filesystem::exists(root / "notes.txt"));
  EXPECT_FALSE(std::filesystem::exists(root / "system.reg"));
}

}  // namespace
}  // namespace cvtest
