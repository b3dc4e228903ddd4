// Programs that only Wine runs: Windows programs and batch files, started
// by InstExec on a prefix that Wine made. Skipped when Wine is not installed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "WineTestPrefix.h"
#include "support/WinePrograms.h"
#include "sysops/InstExec.h"
#include "win/Api.h"

namespace {

// Programs started later inherit these variables, so this has to run before the first InstExec of
// a test.
void QuietWine() {
  setenv("WINEDEBUG", "-all", 1);
  setenv("WINEDLLOVERRIDES", cvtest::WineTestDllOverrides, 1);
}

// Gives an empty string when the file cannot be opened, so a program that wrote nothing shows as a
// failed comparison.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(InstExecThroughWine, ABatchFileRunsInTheCommandInterpreterAndGivesItsExitCode) {
  sysopstest::WineTestPrefix prefix;
  if (!prefix.Wine()) GTEST_SKIP() << "Wine is not installed";
  QuietWine();
  std::filesystem::create_directories(prefix.HostPath("drive_c/batch"));
  // The blank in the name puts the quoting of the batch file to the test. %~2 strips the quotes
  // from the second argument, and no blank stands before the redirections because echo would write
  // it to the file.
  std::ofstream(prefix.HostPath("drive_c/batch/Run Me.BAT"), std::ios::binary)
      << "@echo off\r\necho %1> result.txt\r\necho %~2>> result.txt\r\n"
         "reg query HKCU\\Software\\CvBatch /v seen >> result.txt\r\nexit /b 5\r\n";
  // The program sees what the engine wrote just before it started.
  win::HKEY key = 0;
  ASSERT_EQ(
      win::RegCreateKeyEx(win::HKEY_CURRENT_USER, "Software\\CvBatch", 0, "", 0, win::KEY_SET_VALUE, &key, nullptr), 0);
  const char seen[] = "before the run";
  // The size includes the terminating zero of the text.
  win::RegSetValueEx(key, "seen", 0, win::REG_SZ, reinterpret_cast<const win::BYTE*>(seen), sizeof seen);
  // The key is closed but not flushed here, so the batch file finds the value only if InstExec
  // makes it visible to Wine before the start.
  win::RegCloseKey(key);

  int idleCalls = 0;
  win::DWORD result = 0;
  ASSERT_TRUE(sysops::InstExec(
      "C:\\batch\\Run Me.BAT", "hello \"two words\"", "", true, false, win::SW_SHOWNORMAL, [&] { ++idleCalls; },
      result));
  EXPECT_EQ(result, 5u);
  // How often the callback runs depends on how long Wine takes, so only a lower bound is checked.
  EXPECT_GT(idleCalls, 0);
  std::string output = ReadFile(prefix.HostPath("drive_c/batch/result.txt"));
  // The first line takes 5 + 2 characters and the second 9 + 2, which makes 18; what reg prints
  // comes after them.
  EXPECT_EQ(output.substr(0, 18), "hello\r\ntwo words\r\n");
  // Only the value is searched for, since the layout of reg's output does not matter here.
  EXPECT_NE(output.find("before the run"), std::string::npos) << output;
  // The Wine session is over when InstExec returns: the registry can be saved.
  EXPECT_EQ(win::RegFlushKey(win::HKEY_CURRENT_USER), 0);
}

TEST(InstExecThroughWine, AWindowsProgramRunsThroughWine) {
  sysopstest::WineTestPrefix prefix;
  if (!prefix.Wine()) GTEST_SKIP() << "Wine is not installed";
  QuietWine();
  std::filesystem::create_directories(prefix.HostPath("drive_c/tools"));
  // A copy under a name with a blank shows that the path reaches Wine as one piece.
  std::filesystem::copy_file(prefix.HostPath("drive_c/windows/system32/cmd.exe"),
                             prefix.HostPath("drive_c/tools/my cmd.exe"));
  win::DWORD result = 0;
  // The exit code is set by the command itself, so 9 proves that both the program and its
  // parameters arrived.
  ASSERT_TRUE(sysops::InstExec("C:\\tools\\my cmd.exe", "/c exit 9", "", true, false, win::SW_SHOWNORMAL, {}, result));
  EXPECT_EQ(result, 9u);
}

TEST(InstExecThroughWine, WhatTheProgramWroteToTheRegistryIsSeenAfterItsSession) {
  sysopstest::WineTestPrefix prefix;
  if (!prefix.Wine()) GTEST_SKIP() << "Wine is not installed";
  QuietWine();
  win::DWORD result = 0;
  // The value is written by a Wine process and read below through the engine's own registry
  // functions, so the two must agree once InstExec has returned.
  ASSERT_TRUE(sysops::InstExec("C:\\windows\\system32\\reg.exe",
                               "add HKCU\\Software\\CvFromWine /v written /d \"by reg\" /f", "", true, false,
                               win::SW_SHOWNORMAL, {}, result));
  ASSERT_EQ(result, 0u);
  win::HKEY key = 0;
  ASSERT_EQ(win::RegOpenKeyEx(win::HKEY_CURRENT_USER, "Software\\CvFromWine", 0, win::KEY_READ, &key), 0);
  // Zeroed, so that the comparison below finds an end even if nothing is read.
  char value[32] = {};
  // Passes the size of the buffer in and receives the size of the data.
  win::DWORD size = sizeof value;
  EXPECT_EQ(win::RegQueryValueEx(key, "written", nullptr, reinterpret_cast<win::BYTE*>(value), &size), 0);
  EXPECT_STREQ(value, "by reg");
  win::RegCloseKey(key);
}

}  // namespace
