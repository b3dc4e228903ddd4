// What RestartReplace queues is done by a restart of the prefix, whoever
// restarts it: "cvprefix reboot", and Wine's own "wineboot -r" (skipped when
// Wine is not installed). Both Windows families: the NT queue in the
// registry and the 95 family's WININIT.INI.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "PrefixFiles.h"
#include "WineTestPrefix.h"
#include "support/TempPrefix.h"
#include "sysops/RestartReplace.h"
#include "win/Api.h"

namespace {

// A file that can't be opened reads as an empty string, so a missing file shows up as a failed
// comparison.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Creates missing parent directories first and writes in binary mode, so the bytes reach the file
// unchanged.
void WriteFile(const std::string& path, const std::string& content) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << content;
}

std::string CvprefixPath() {
  const char* build = std::getenv("CV_BUILD_DIR");
  if (!build || !*build) throw std::runtime_error("CV_BUILD_DIR is not set: run the tests through ctest");
  return std::string(build) + "/tools/cvprefix/cvprefix";
}

// WINEPREFIX is set in the child only, so the environment of the test process stays as it was. An
// exit code of 127 means the program could not be started, and -1 means it did not exit normally,
// for example because a signal ended it.
int RunCvprefixReboot(const std::string& prefix) {
  pid_t pid = fork();
  if (pid == 0) {
    setenv("WINEPREFIX", prefix.c_str(), 1);
    std::string program = CvprefixPath();
    execl(program.c_str(), program.c_str(), "reboot", static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Sets the Windows version that Wine reports for this prefix. The size includes the terminating
// zero.
void UseVersion(const char* version) {
  win::HKEY key = 0;
  win::RegCreateKeyEx(win::HKEY_CURRENT_USER, "Software\\Wine", 0, "", 0, win::KEY_SET_VALUE, &key, nullptr);
  win::RegSetValueEx(key, "Version", 0, win::REG_SZ, reinterpret_cast<const win::BYTE*>(version),
                     static_cast<win::DWORD>(std::strlen(version) + 1));
  win::RegCloseKey(key);
}

// The files of one replacement and one deletion, queued by RestartReplace.
struct Queued {
  std::string Directory;  // host path of drive C:
  // The prefix must be open and its version already chosen, since that decides which queue
  // receives the entries. The directory name has a space, which both queues must carry through.
  void Prepare() {
    WriteFile(Directory + "/App Dir/lib.dll", "old");
    WriteFile(Directory + "/App Dir/cv-AAAAA.tmp", "new");
    WriteFile(Directory + "/App Dir/cv-BBBBB.tmp", "to delete");
    sysops::RestartReplace("C:\\App Dir\\cv-AAAAA.tmp", "C:\\App Dir\\lib.dll");
    sysops::RestartReplace("C:\\App Dir\\cv-BBBBB.tmp", "");
  }
  void ExpectDone() const {
    EXPECT_EQ(ReadFile(Directory + "/App Dir/lib.dll"), "new");
    EXPECT_FALSE(std::filesystem::exists(Directory + "/App Dir/cv-AAAAA.tmp"));
    EXPECT_FALSE(std::filesystem::exists(Directory + "/App Dir/cv-BBBBB.tmp"));
  }
};

// The parameter is true for the 95 family and false for NT.
class RestartReplaceInterop : public testing::TestWithParam<bool> {};

TEST_P(RestartReplaceInterop, CvprefixRebootDoesWhatWasQueued) {
  const bool windows95 = GetParam();
  cvtest::TempPrefix prefix;
  if (windows95) sysopstest::UseWindows98(prefix);
  Queued queued{prefix.HostPath("drive_c")};
  queued.Prepare();
  // The restart runs in another process, so the queued registry changes have to be written out
  // before it starts.
  ASSERT_EQ(win::RegFlushKey(win::HKEY_LOCAL_MACHINE), 0);
  ASSERT_EQ(RunCvprefixReboot(prefix.Directory()), 0);
  queued.ExpectDone();
  // Only the 95 family queues through WININIT.INI, so only there may a wininit.bak appear.
  EXPECT_EQ(std::filesystem::exists(prefix.HostPath("drive_c/windows/wininit.bak")), windows95);
}

TEST_P(RestartReplaceInterop, WinebootDoesWhatWasQueued) {
  const bool windows95 = GetParam();
  sysopstest::WineTestPrefix prefix;
  if (!prefix.Wine()) GTEST_SKIP() << "Wine is not installed";
  // The prefix is closed and opened again after the version is written and before anything is
  // queued, so that RestartReplace works with the new version.
  if (windows95) {
    UseVersion("win98");
    prefix.Close();
    prefix.Open();
  }
  Queued queued{prefix.HostPath("drive_c")};
  queued.Prepare();
  // Wine gets the prefix only after this process has closed it, so both don't hold its registry at
  // the same time.
  prefix.Close();
  ASSERT_EQ(prefix.RunWine({"wineboot", "-r"}), 0);
  queued.ExpectDone();
  EXPECT_EQ(std::filesystem::exists(prefix.HostPath("drive_c/windows/wininit.bak")), windows95);
  // Wine removed the queue it applied, as cvprefix reboot does.
  prefix.Open();
  win::HKEY session = 0;
  win::RegOpenKeyEx(win::HKEY_LOCAL_MACHINE, "System\\CurrentControlSet\\Control\\Session Manager", 0,
                    win::KEY_QUERY_VALUE, &session);
  // Any error will do here. On the 95 family the value wasn't queued in the first place.
  EXPECT_NE(win::RegQueryValueEx(session, "PendingFileRenameOperations", nullptr, nullptr, nullptr), 0);
  win::RegCloseKey(session);
}

// The names replace the default numeric suffixes, so a failure shows which family it belongs to.
INSTANTIATE_TEST_SUITE_P(BothFamilies, RestartReplaceInterop, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "Windows95" : "NT"; });

}  // namespace
