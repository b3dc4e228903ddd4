// "cvprefix reboot": the restart-time file operations and the RunOnce
// programs of a prefix, set up with cvprefix's own reg and run by the tool.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "ToolPrefix.h"
#include "support/ProgramRun.h"
#include "support/TempDirectory.h"

namespace cvtest {
namespace {

// Each test prepares a prefix through cvprefix itself, lets "cvprefix reboot" work on it and then
// looks at the files and registry values that remain. File renames are queued in a value of the
// Session Manager key and programs in RunOnce, and one reboot handles both. The files are written
// and read directly on the host below drive_c, while the registry is reached through the tool's
// reg command. The last test uses a path without a prefix to see what is refused.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Creates the missing directories on the way, so a test can name a path in a fresh drive_c at
// once.
void WriteFile(const std::string& path, const std::string& content) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << content;
}

constexpr const char* RunOnceKey = "HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\RunOnce";

TEST(CvprefixReboot, RenamesQueuedFilesAndRunsTheRunOncePrograms) {
  ToolPrefix prefix;
  const std::string drive = prefix.Directory() + "/drive_c";
  WriteFile(drive + "/app/lib.dll", "old");
  WriteFile(drive + "/app/cv-1.tmp", "new");
  // The script stands in for a Windows program and writes down its first argument. The single
  // quotes keep the shell from splitting a path with spaces.
  WriteFile(drive + "/tools/step", "#!/bin/sh\necho \"ran $1\" > '" + drive + "/ran.txt'\n");
  // The script is started like a program and needs its execute bit for that.
  std::filesystem::permissions(drive + "/tools/step", std::filesystem::perms::owner_all);
  // Source and target are separated by \0 in the text given to reg, and the "!" allows the target
  // to be replaced, which is needed as lib.dll exists.
  prefix.MustRun({"reg", "add", "HKLM\\System\\CurrentControlSet\\Control\\Session Manager", "/v",
                  "PendingFileRenameOperations", "/t", "REG_MULTI_SZ", "/d",
                  "\\??\\C:\\app\\cv-1.tmp\\0!\\??\\C:\\app\\lib.dll", "/f"});
  // The command is the path of the script and the argument "once", so the script receives that
  // word as $1 and writes "ran once".
  prefix.MustRun({"reg", "add", RunOnceKey, "/v", "Step", "/d", "C:\\tools\\step once", "/f"});

  ProgramResult rebooted = prefix.Run({"reboot"});
  EXPECT_EQ(rebooted.ExitCode, 0) << rebooted.Err;
  EXPECT_EQ(rebooted.Out, "Restarted the prefix in " + prefix.Directory() + ".\n");
  EXPECT_EQ(ReadFile(drive + "/app/lib.dll"), "new");
  EXPECT_FALSE(std::filesystem::exists(drive + "/app/cv-1.tmp"));
  EXPECT_EQ(ReadFile(drive + "/ran.txt"), "ran once\n");
  // Exit code 1 means that the value is gone: a RunOnce entry is used up by the restart.
  EXPECT_EQ(prefix.Run({"reg", "query", RunOnceKey, "/v", "Step"}).ExitCode, 1);
  // Nothing is left to do a second time.
  EXPECT_EQ(prefix.Run({"reboot"}).ExitCode, 0);
}

TEST(CvprefixReboot, ReportsWhatFailedAndGoesOn) {
  ToolPrefix prefix;
  prefix.MustRun({"reg", "add", RunOnceKey, "/v", "Gone", "/d", "C:\\missing\\setup.exe /x", "/f"});
  // There is no "!" here, but the rename fails in any case, as the source no.tmp does not exist.
  prefix.MustRun({"reg", "add", "HKLM\\System\\CurrentControlSet\\Control\\Session Manager", "/v",
                  "PendingFileRenameOperations", "/t", "REG_MULTI_SZ", "/d", "\\??\\C:\\no.tmp\\0\\??\\C:\\no.dll",
                  "/f"});
  ProgramResult rebooted = prefix.Run({"reboot"});
  // Failed steps are reported on standard error and do not change the exit code. Both messages
  // have to appear, so neither failure stops the other step.
  EXPECT_EQ(rebooted.ExitCode, 0);
  EXPECT_NE(rebooted.Err.find("Could not move C:\\no.tmp to C:\\no.dll"), std::string::npos) << rebooted.Err;
  EXPECT_NE(rebooted.Err.find("Could not run C:\\missing\\setup.exe /x"), std::string::npos) << rebooted.Err;
  // The entry is removed although its program could not be started, so the same error does not
  // return at the next restart.
  EXPECT_EQ(prefix.Run({"reg", "query", RunOnceKey, "/v", "Gone"}).ExitCode, 1);
}

TEST(CvprefixReboot, RefusesArgumentsAndAMissingPrefix) {
  TempDirectory root;
  ProgramResult missing = RunCvprefix({"reboot"}, root / "none");
  EXPECT_EQ(missing.ExitCode, 1);
  EXPECT_EQ(missing.Err, "cvprefix: There is no prefix at " + (root / "none") + ".\n");
  EXPECT_FALSE(std::filesystem::exists(root / "none"));
  // The prefix is missing here too, yet the message is about the argument, so the arguments are
  // checked first.
  ProgramResult extra = RunCvprefix({"reboot", "now"}, root / "none");
  EXPECT_EQ(extra.ExitCode, 1);
  EXPECT_EQ(extra.Err, "cvprefix: reboot takes no arguments. Type \"cvprefix reboot --help\" for help.\n");
  ProgramResult help = RunCvprefix({"help", "reboot"}, root / "none");
  EXPECT_EQ(help.ExitCode, 0);
  // Both ways to ask for help must give the same text, and neither needs a prefix.
  EXPECT_EQ(help.Out, RunCvprefix({"reboot", "--help"}, root / "none").Out);
  EXPECT_EQ(help.Out.substr(0, 22), "Usage: cvprefix reboot");
}

}  // namespace
}  // namespace cvtest
