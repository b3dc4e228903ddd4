// A target that is in use cannot be replaced now: with ReplaceAtRestart the
// new file waits beside it as "cv-XXXXX.tmp", the restart becomes needed,
// and restarting the prefix ("cvprefix reboot") puts it in place. The file is
// held by a handle of this process with a share mode that forbids deleting,
// and by another process's lock.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <regex>
#include <stdexcept>
#include <string>
#include <vector>

#include "FilesTestPackage.h"
#include "InstallTestSupport.h"
#include "install/Files.h"
#include "package/Messages.h"
#include "package/SetupData.h"
#include "startup/RunState.h"
#include "sysops/OperationErrors.h"
#include "sysops/PathHelpers.h"
#include "uninstlog/UninstallRecords.h"
#include "win/Api.h"
#include "win/SysErrorMessage.h"

namespace install {
namespace {

using installtest::TRecordView;
using namespace uninstlog;
namespace fs = std::filesystem;

// ctest passes the build directory in the environment. An empty value is refused like an unset
// one, because the path built from it would start at the file system root.
std::string CvprefixPath() {
  const char* build = std::getenv("CV_BUILD_DIR");
  if (!build || !*build) throw std::runtime_error("CV_BUILD_DIR is not set: run the tests through ctest");
  return std::string(build) + "/tools/cvprefix/cvprefix";
}

// Runs the tool against one prefix and returns its exit code, so 0 is the only result the callers
// accept. The program is looked up before the fork, which makes a missing tool an exception in the
// test instead of an odd exit code from the child.
int RunCvprefixReboot(const std::string& prefix) {
  const std::string program = CvprefixPath();
  if (!fs::exists(program)) throw std::runtime_error(program + " is missing: build the target cvprefix");
  const pid_t pid = fork();
  if (pid == 0) {
    // Set in the child only, so the environment of the test process stays as it was; execl hands
    // the changed one on to the tool.
    setenv("WINEPREFIX", prefix.c_str(), 1);
    execl(program.c_str(), program.c_str(), "reboot", static_cast<char*>(nullptr));
    // Reached only when execl failed. _exit leaves without running the exit handlers or flushing
    // the stream buffers that the fork copied from the test process.
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  // A child killed by a signal has no exit code; -1 keeps that apart from a successful run.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Keeps a file in use until it goes out of scope.
class TFileHolder {
 public:
  // Virtual because Hold returns the holder through a pointer to this base: resetting that pointer
  // has to run the derived destructor, which is what frees the file.
  virtual ~TFileHolder() = default;
};

// A handle of this process that lets others read the file, nothing more.
class THandleHolder final : public TFileHolder {
 public:
  // The share mode leaves out FILE_SHARE_DELETE, so deleting the file fails with a sharing
  // violation for as long as the handle is open.
  explicit THandleHolder(const std::string& windowsPath)
      : Handle(win::CreateFile(windowsPath, win::GENERIC_READ, win::FILE_SHARE_READ, win::OPEN_EXISTING)) {
    // A constructor that throws never gets its destructor run, so CloseHandle is not called with
    // the invalid handle.
    if (Handle == win::INVALID_HANDLE_VALUE) throw std::runtime_error("cannot open " + windowsPath);
  }
  ~THandleHolder() override { win::CloseHandle(Handle); }

 private:
  win::HANDLE Handle;
};

// Another process that has the file open with a read lock on it.
class TProcessHolder final : public TFileHolder {
 public:
  // Returns only once the child has reported its lock, so the installation cannot start before the
  // file is held. One pipe carries that report as a single byte; the other carries no data and
  // tells the child to leave by reaching its end.
  explicit TProcessHolder(const std::string& hostPath) {
    int ready[2];
    if (pipe(ready) != 0 || pipe(Release) != 0) throw std::runtime_error("pipe");
    Child = fork();
    if (Child == 0) {
      // The child must drop its copy of the write end. With it open, its own read further down
      // would never see the end of the pipe, and the destructor would wait forever.
      close(Release[1]);
      const int fd = open(hostPath.c_str(), O_RDONLY);
      struct flock lock = {};
      lock.l_type = F_RDLCK;
      lock.l_whence = SEEK_SET;
      // The length is left at zero, which means up to the end of the file, so the lock covers all
      // of it. The byte is 1 only if both the open and the lock succeeded. The descriptor is never
      // closed here, so the lock lasts until the child exits.
      char byte = fd >= 0 && fcntl(fd, F_OFD_SETLK, &lock) == 0 ? 1 : 0;
      if (write(ready[1], &byte, 1) != 1) _exit(1);
      // Blocks until the parent closes its write end, when read returns 0.
      if (read(Release[0], &byte, 1) < 0) _exit(1);
      _exit(0);
    }
    close(Release[0]);
    char byte = 0;
    const bool locked = read(ready[0], &byte, 1) == 1 && byte == 1;
    close(ready[0]);
    close(ready[1]);
    if (!locked) throw std::runtime_error("the child could not lock " + hostPath);
  }
  // Closing the write end lets the child exit, and waiting for it means that the lock is gone when
  // the destructor returns. The restart that follows in a test therefore finds the file free.
  ~TProcessHolder() override {
    close(Release[1]);
    int status = 0;
    waitpid(Child, &status, 0);
  }

 private:
  int Release[2] = {-1, -1};
  pid_t Child = -1;
};

enum class THeldBy { Handle, Process };

// Each test of this fixture runs once per kind of holder, with the same expectations for both.
class FilesInUseTest : public installtest::TInstallTest, public testing::WithParamInterface<THeldBy> {
 protected:
  void SetUp() override {
    installtest::WriteHostFile(HostPath("C:\\App\\lib.dll"), "old data");
    Package.AddFile("{app}\\lib.dll", "new data").Options.Include(package::foReplaceAtRestart);
    Package.Use(Prefix);
  }
  // The handle is opened through the Windows API and takes the Windows path; the child uses plain
  // POSIX calls and needs the host path of the same file.
  std::unique_ptr<TFileHolder> Hold() const {
    if (GetParam() == THeldBy::Handle) return std::make_unique<THandleHolder>("C:\\App\\lib.dll");
    return std::make_unique<TProcessHolder>(HostPath("C:\\App\\lib.dll"));
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(HostPath("C:\\App")))
      names.push_back(entry.path().filename().string());
    // A directory is listed in no particular order. Sorted, the "cv-" name comes before "lib.dll",
    // which the tests rely on when they use the first name as the waiting file.
    std::sort(names.begin(), names.end());
    return names;
  }

  installtest::TTestPackage Package;
};

TEST_P(FilesInUseTest, TheNewFileWaitsBesideItsTargetUntilTheRestart) {
  std::unique_ptr<TFileHolder> holder = Hold();
  InstallAllFiles(Run);

  const std::vector<std::string> names = Names();
  ASSERT_EQ(names.size(), 2u);
  EXPECT_TRUE(std::regex_match(names[0], std::regex("cv-[0-9A-V]{5}\\.tmp"))) << names[0];
  EXPECT_EQ(names[1], "lib.dll");
  const std::string waiting = "C:\\App\\" + names[0];
  EXPECT_EQ(installtest::ReadHostFile(HostPath(waiting)), "new data");
  EXPECT_EQ(installtest::ReadHostFile(HostPath("C:\\App\\lib.dll")), "old data");
  EXPECT_TRUE(startup::RestartNeeded);
  EXPECT_TRUE(Boxes.Shown.empty());
  // The record's second string names the waiting file, and the flag says that the target was there
  // before this installation.
  EXPECT_EQ(Logged(), (std::vector<TRecordView>{{utRemoveFile, {"C:\\App\\lib.dll", waiting}, rfExistedBefore}}));

  // The order matters: the holder must let go before the target can be replaced, and the registry
  // is flushed because the tool is another process, which cannot see what this one still keeps in
  // memory.
  holder.reset();
  ASSERT_EQ(win::RegFlushKey(win::HKEY_LOCAL_MACHINE), 0);
  ASSERT_EQ(RunCvprefixReboot(Prefix.Directory()), 0);
  EXPECT_EQ(Names(), std::vector<std::string>{"lib.dll"});
  EXPECT_EQ(installtest::ReadHostFile(HostPath("C:\\App\\lib.dll")), "new data");
}

TEST_P(FilesInUseTest, RollbackDropsTheWaitingFile) {
  std::unique_ptr<TFileHolder> holder = Hold();
  InstallAllFiles(Run);
  // The holder is still alive here, so the rollback has to succeed while the target is in use: it
  // removes the waiting file and leaves the old data alone.
  EXPECT_TRUE(Run.UninstLog.UndoRecords(false, {}));
  EXPECT_EQ(Names(), std::vector<std::string>{"lib.dll"});
  EXPECT_EQ(installtest::ReadHostFile(HostPath("C:\\App\\lib.dll")), "old data");
}

TEST_P(FilesInUseTest, WithoutReplaceAtRestartTheUserIsAsked) {
  package::FileEntries[0].Options.Exclude(package::foReplaceAtRestart);
  std::unique_ptr<TFileHolder> holder = Hold();
  Boxes.Answer = win::IDIGNORE;
  InstallAllFiles(Run);

  ASSERT_EQ(Boxes.Shown.size(), 1u);
  // 32 is the number of ERROR_SHARING_VIOLATION, so the code and the system's text in the message
  // belong together.
  const std::string deleteFailed =
      sysops::FmtOperationMessage(sysops::TOperationMessage::FunctionFailed,
                                  {"DeleteFile", "32", win::SysErrorMessage(win::ERROR_SHARING_VIOLATION)});
  EXPECT_EQ(Boxes.Shown[0].Text, "C:\\App\\lib.dll\r\n\r\n" +
                                     package::MessageTable[package::TMessageId::OperationDeleteTarget] + "\r\n" +
                                     sysops::AddPeriod(deleteFailed) + "\r\n\r\n" +
                                     package::MessageTable[package::TMessageId::FileAbortRetryIgnore]);
  // After Ignore the temporary file is gone too, and no restart is asked for.
  EXPECT_EQ(Names(), std::vector<std::string>{"lib.dll"});
  EXPECT_FALSE(startup::RestartNeeded);
}

INSTANTIATE_TEST_SUITE_P(HeldBy, FilesInUseTest, testing::Values(THeldBy::Handle, THeldBy::Process),
                         [](const testing::TestParamInfo<THeldBy>& info) {
                           // GoogleTest appends this to the test name, so it may hold only
                           // letters, digits and underscores.
                           return info.param == THeldBy::Handle ? "AHandleOfThisProcess" : "AnotherProcess";
                         });

}  // namespace
}  // namespace install
