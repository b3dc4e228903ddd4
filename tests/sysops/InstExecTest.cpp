/*
 * Checks how InstExec builds a command line, waits, and reports its result. Tests on a stub host
 * inspect the recorded process start and the order of the calls without running anything. Tests on
 * a temporary prefix start real shell scripts and look at their output and exit code. The last
 * argument of InstExec has two meanings: the exit code when it returns true, and the system error
 * when it returns false.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "PrefixFiles.h"
#include "StubHost.h"
#include "support/TempPrefix.h"
#include "sysops/InstExec.h"
#include "win/Api.h"

namespace {

using sysopstest::StubHost;
using sysopstest::StubHostScope;

TEST(InstExecCommandLines, QuoteTheFileAndWrapBatchFilesInTheInterpreter) {
  struct Case {
    const char* File;
    const char* Params;
    bool Nt;
    const char* CommandLine;
    const char* Directory;
  };
  // cmd.exe /C drops the first and the last quote of such a line, so the extra outer pair leaves
  // the quoted file and its parameters intact. COMMAND.COM gets no outer pair. Only the extension
  // of the file itself counts: "C:\App.bat\run.exe" is started directly.
  const Case cases[] = {
      {"C:\\App\\setup.exe", "/S /D=x", true, "\"C:\\App\\setup.exe\" /S /D=x", "C:\\App"},
      {"C:\\tool.exe", "", true, "\"C:\\tool.exe\"", "C:\\"},
      {"C:\\App\\run.BAT", "a \"b c\"", true,
       "\"C:\\windows\\system32\\cmd.exe\" /C \"\"C:\\App\\run.BAT\" a \"b c\"\"", "C:\\App"},
      {"C:\\App\\x.Cmd", "", true, "\"C:\\windows\\system32\\cmd.exe\" /C \"\"C:\\App\\x.Cmd\"\"", "C:\\App"},
      {"C:\\App\\run.bat", "x", false, "\"C:\\windows\\COMMAND.COM\" /C \"C:\\App\\run.bat\" x", "C:\\App"},
      {"C:\\App.bat\\run.exe", "", true, "\"C:\\App.bat\\run.exe\"", "C:\\App.bat"},
  };
  for (const Case& c : cases) {
    StubHostScope host;
    if (!c.Nt) host->Version = StubHost::Win98Version();
    win::DWORD result = 0;
    ASSERT_TRUE(sysops::InstExec(c.File, c.Params, "", false, false, win::SW_SHOWMAXIMIZED, {}, result)) << c.File;
    // This has to stop the test when nothing was started, because the next lines read the first
    // element.
    ASSERT_EQ(host->Started.size(), 1u);
    EXPECT_EQ(host->Started[0].CommandLine, c.CommandLine);
    EXPECT_EQ(host->Started[0].ApplicationName, "");
    // No directory was passed, so the program's own is used; for a file in the root that is "C:\"
    // with its backslash.
    EXPECT_EQ(host->Started[0].CurrentDirectory, c.Directory);
    EXPECT_EQ(host->Started[0].StartupInfo.dwFlags, win::STARTF_USESHOWWINDOW);
    EXPECT_EQ(host->Started[0].StartupInfo.wShowWindow, win::SW_SHOWMAXIMIZED);
  }
}

TEST(InstExec, KeepsTheCallerAliveWhileWaitingAndReturnsTheExitCode) {
  StubHostScope host;
  host->WaitsUntilExit = 3;
  host->ProcessExitCode = 7;
  int idleCalls = 0;
  win::DWORD result = 0;
  EXPECT_TRUE(sysops::InstExec(
      "C:\\App\\setup.exe", "", "C:\\Work", true, true, win::SW_SHOWNORMAL, [&] { ++idleCalls; }, result));
  EXPECT_EQ(result, 7u);
  // Three waits end without an exit and the fourth sees it, and the callback runs once for each of
  // the four.
  EXPECT_EQ(idleCalls, 4);
  EXPECT_EQ(host->Started[0].CurrentDirectory, "C:\\Work");
  // The thread handle is not needed and goes at once, while the process handle must stay open
  // until the waiting is over.
  EXPECT_EQ(host->Calls, (std::vector<std::string>{"CreateProcess", "CloseHandle thread", "WaitForInputIdle", "Wait",
                                                   "Wait", "Wait", "Wait", "CloseHandle process"}));
}

TEST(InstExec, AProgramThatCannotStartGivesTheSystemError) {
  StubHostScope host;
  host->StartError = win::ERROR_BAD_EXE_FORMAT;
  win::DWORD result = 0;
  EXPECT_FALSE(sysops::InstExec("C:\\App\\setup.exe", "", "", true, false, win::SW_SHOWNORMAL, {}, result));
  EXPECT_EQ(result, win::ERROR_BAD_EXE_FORMAT);
}

class InstExecOnAPrefix : public testing::Test {
 protected:
  cvtest::TempPrefix Prefix;
};

TEST_F(InstExecOnAPrefix, RunsAHostProgramInItsDirectoryWithTheArgumentsSplitAsWindowsDoes) {
  // The script records its directory, each argument in brackets on a line of its own, and the
  // prefix it was given, then ends with 7.
  sysopstest::WriteHostScript(Prefix, "drive_c/App Dir/tool",
                              "pwd > out.txt\nfor a in \"$@\"; do echo \"[$a]\" >> out.txt; done\n"
                              "echo \"$WINEPREFIX\" >> out.txt\nexit 7\n");
  win::DWORD result = 0;
  // A blank outside quotes splits, so the unquoted path becomes two arguments. "a b" stays one
  // without its quotes, and a backslash before a quote makes the quote part of the argument.
  ASSERT_TRUE(sysops::InstExec("C:\\App Dir\\tool", "/D=C:\\Program Files\\x \"a b\" c\\\"d", "", true, false,
                               win::SW_SHOWNORMAL, {}, result));
  EXPECT_EQ(result, 7u);
  EXPECT_EQ(sysopstest::ReadHostFile(Prefix, "drive_c/App Dir/out.txt"),
            Prefix.HostPath("drive_c/App Dir") + "\n[/D=C:\\Program]\n[Files\\x]\n[a b]\n[c\"d]\n" +
                Prefix.Directory() + "\n");
}

TEST_F(InstExecOnAPrefix, WhatCannotRunFailsAsOnWindows) {
  sysopstest::WriteHostFile(Prefix, "drive_c/App/readme.txt", "not a program");
  // The explicit length keeps the zero byte, at which the string would otherwise end.
  sysopstest::WriteHostFile(Prefix, "drive_c/App/setup.exe", std::string("MZ\x90\0", 4) + "a Windows program");
  setenv("WINE", "/nonexistent/wine", 1);
  struct Case {
    const char* File;
    win::DWORD Error;
  };
  const Case cases[] = {
      {"C:\\App\\readme.txt", win::ERROR_BAD_EXE_FORMAT},
      {"C:\\App\\setup.exe", win::ERROR_BAD_EXE_FORMAT},  // no Wine to run it
      {"C:\\App\\missing.exe", win::ERROR_FILE_NOT_FOUND},
      {"C:\\App\\run.bat", win::ERROR_FILE_NOT_FOUND},  // no command interpreter without Wine
  };
  for (const Case& c : cases) {
    win::DWORD result = 0;
    EXPECT_FALSE(sysops::InstExec(c.File, "", "", true, false, win::SW_SHOWNORMAL, {}, result)) << c.File;
    EXPECT_EQ(result, c.Error) << c.File;
  }
  unsetenv("WINE");
}

TEST_F(InstExecOnAPrefix, WithoutWaitingTheProgramRunsOn) {
  // The program waits for a line on a pipe that only the test writes to.
  const std::string pipe = Prefix.HostPath("drive_c/go");
  // The pipe must exist before the script starts, which opens it by the relative name "go" and so
  // depends on running in its own directory.
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  sysopstest::WriteHostScript(Prefix, "drive_c/slow", "read line < go\n");
  win::DWORD result = 0;
  ASSERT_TRUE(sysops::InstExec("C:\\slow", "", "", false, false, win::SW_SHOWNORMAL, {}, result));
  // The script cannot end before the line arrives, so this result does not depend on timing.
  EXPECT_EQ(result, win::STILL_ACTIVE);
  // Opening the pipe for writing waits until the script has opened it for reading; the line then
  // lets the script finish.
  std::ofstream(pipe) << "go\n";
}

}  // namespace
