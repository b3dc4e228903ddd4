/*
 * Checks RegisterServer and UnregisterServer on host shared objects and on Windows libraries. The
 * fixture compiles a small server into a fresh prefix; test and server talk through the
 * environment (CV_TEST_MARKS, CV_TEST_RESULT) and through marker files that show which entry ran.
 * A failed registration arrives as an exception, whose text Message turns into a string to
 * compare, while a failed unregistration is just a false result. The fixture's tests need a C
 * compiler and the last test needs Wine; they are skipped otherwise.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "PrefixFiles.h"
#include "WineTestPrefix.h"
#include "support/TempPrefix.h"
#include "sysops/ComServers.h"
#include "sysops/OperationErrors.h"
#include "win/Api.h"
#include "win/Modules.h"

namespace {

using sysopstest::HostFileExists;

// A host shared object that registers itself: it leaves a file in the
// directory CV_TEST_MARKS and answers with the result in CV_TEST_RESULT.
constexpr const char* ServerSource = R"(#include <stdio.h>
#include <stdlib.h>
static int Mark(const char* name) {
  char path[4096];
  snprintf(path, sizeof path, "%s/%s", getenv("CV_TEST_MARKS"), name);
  FILE* file = fopen(path, "w");
  if (file) fclose(file);
  const char* result = getenv("CV_TEST_RESULT");
  return result ? (int)strtoul(result, 0, 16) : 0;
}
int DllRegisterServer(void) { return Mark("registered"); }
int DllUnregisterServer(void) { return Mark("unregistered"); }
)";

// Returns "no error" when the call succeeds, so an expected failure that does not happen shows up
// as a text mismatch. Other exception types pass through and fail the test by themselves.
std::string Message(const std::function<void()>& call) {
  try {
    call();
  } catch (const sysops::ESysOpsError& error) {
    return error.what();
  }
  return "no error";
}

class ComServersOnAPrefix : public testing::Test {
 protected:
  void SetUp() override {
    win::ResetModules();
    sysopstest::WriteHostFile(Prefix, "build/server.c", ServerSource);
    std::filesystem::create_directories(Prefix.HostPath("drive_c/Server"));
    // The single quotes keep the shell from splitting a host path at blanks. The compiler's
    // messages are dropped, as only its exit status decides.
    std::string compile = "cc -shared -fPIC -o '" + Prefix.HostPath("drive_c/Server/server.so") + "' '" +
                          Prefix.HostPath("build/server.c") + "' 2>/dev/null";
    // A skip in SetUp keeps the test body from running, but TearDown still runs.
    if (std::system(compile.c_str()) != 0) GTEST_SKIP() << "no C compiler to build a test server with";
    // Without the variable the server answers 0, which is success; a value left in the environment
    // would make every registration fail.
    unsetenv("CV_TEST_RESULT");
    setenv("CV_TEST_MARKS", Prefix.HostPath("drive_c/Server").c_str(), 1);
  }
  void TearDown() override {
    unsetenv("CV_TEST_RESULT");
    win::ResetModules();
  }

  cvtest::TempPrefix Prefix;
};

TEST_F(ComServersOnAPrefix, AHostSharedObjectRegistersItself) {
  // A known directory and error mode are set first, so that the checks at the end can tell whether
  // registering put both back.
  win::SetCurrentDirectory("C:\\windows");
  win::UINT mode = win::SetErrorMode(0);
  sysops::RegisterServer("C:\\Server\\server.so", true);
  EXPECT_TRUE(HostFileExists(Prefix, "drive_c/Server/registered"));
  EXPECT_TRUE(sysops::UnregisterServer("C:\\Server\\server.so", false));
  EXPECT_TRUE(HostFileExists(Prefix, "drive_c/Server/unregistered"));
  char directory[win::MAX_PATH];
  win::GetCurrentDirectory(sizeof directory, directory);
  EXPECT_STREQ(directory, "C:\\windows");
  // SetErrorMode returns the mode it replaces, so this one call checks that 0 was in force again
  // and restores the mode saved above.
  EXPECT_EQ(win::SetErrorMode(mode), 0u);
}

TEST_F(ComServersOnAPrefix, FailuresRaiseTheirMessages) {
  // The server parses this as hexadecimal. The top bit is set, so as an int the result is
  // negative, which is how an HRESULT says failure.
  setenv("CV_TEST_RESULT", "80004005", 1);
  EXPECT_EQ(Message([] { sysops::RegisterServer("C:\\Server\\server.so", false); }),
            "DllRegisterServer failed with code 0x80004005.");
  EXPECT_FALSE(sysops::UnregisterServer("C:\\Server\\server.so", false));
  // The first 30 characters end just before the error number, which is left open here; the 34
  // compared below take in "193." too.
  EXPECT_EQ(Message([] { sysops::RegisterServer("C:\\Server\\missing.so", false); }).substr(0, 30),
            "LoadLibrary failed with error ");
  sysopstest::WriteHostFile(Prefix, "drive_c/Server/notes.txt", "not a library");
  EXPECT_EQ(Message([] { sysops::RegisterServer("C:\\Server\\notes.txt", false); }).substr(0, 34),
            "LoadLibrary failed with error 193.");
  EXPECT_FALSE(sysops::UnregisterServer("C:\\Server\\missing.so", false));
}

TEST_F(ComServersOnAPrefix, ALibraryWithoutTheEntryRaisesMessage55) {
  sysopstest::WriteHostFile(Prefix, "build/plain.c", "int Nothing(void) { return 0; }\n");
  std::string compile = "cc -shared -fPIC -o '" + Prefix.HostPath("drive_c/Server/plain.so") + "' '" +
                        Prefix.HostPath("build/plain.c") + "' 2>/dev/null";
  // SetUp has already shown that the compiler works, so a failure here is an error and no reason
  // to skip.
  ASSERT_EQ(std::system(compile.c_str()), 0);
  EXPECT_EQ(Message([] { sysops::RegisterServer("C:\\Server\\plain.so", false); }),
            "This library has no DllRegisterServer function, so it cannot register itself.");
  EXPECT_FALSE(sysops::UnregisterServer("C:\\Server\\plain.so", false));
}

TEST_F(ComServersOnAPrefix, AWindowsLibraryNeedsWine) {
  sysopstest::WriteHostFile(Prefix, "drive_c/Server/server.dll", "MZ" + std::string(200, '\0'));
  // A path that does not exist makes the outcome the same on machines with and without Wine. The
  // variable belongs to the whole process, hence the unsetenv at the end.
  setenv("WINE", "/nonexistent/wine", 1);
  EXPECT_EQ(Message([] { sysops::RegisterServer("C:\\Server\\server.dll", false); }).substr(0, 34),
            "LoadLibrary failed with error 193.");
  EXPECT_FALSE(sysops::UnregisterServer("C:\\Server\\server.dll", false));
  unsetenv("WINE");
}

// A Windows library goes to Wine's regsvr32: Wine's ole32 registers itself,
// its kernel32 has no entry to register with.
TEST(ComServersThroughWine, AWindowsLibraryIsRegisteredByRegsvr32) {
  sysopstest::WineTestPrefix prefix;
  if (!prefix.Wine()) GTEST_SKIP() << "Wine is not installed";
  setenv("WINEDEBUG", "-all", 1);
  setenv("WINEDLLOVERRIDES", cvtest::WineTestDllOverrides, 1);
  std::filesystem::create_directories(prefix.HostPath("drive_c/Server"));
  for (const char* dll : {"ole32.dll", "kernel32.dll"})
    std::filesystem::copy_file(prefix.HostPath(std::string("drive_c/windows/system32/") + dll),
                               prefix.HostPath(std::string("drive_c/Server/") + dll));
  win::ResetModules();
  EXPECT_EQ(Message([] { sysops::RegisterServer("C:\\Server\\ole32.dll", false); }), "no error");
  // The text is the same as for a host library without the entry, so callers need not know which
  // way the library was loaded.
  EXPECT_EQ(Message([] { sysops::RegisterServer("C:\\Server\\kernel32.dll", false); }),
            "This library has no DllRegisterServer function, so it cannot register itself.");
  EXPECT_FALSE(sysops::UnregisterServer("C:\\Server\\kernel32.dll", false));
  win::ResetModules();
}

}  // namespace
