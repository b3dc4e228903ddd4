// Registering the queued files: now, with the Abort/Retry/Ignore box for a
// failure, or after the restart through the list file and the RunOnce value,
// which the restart of the prefix ("cvprefix reboot") carries out.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <regex>
#include <stdexcept>
#include <string>
#include <vector>

#include "FilesTestPackage.h"
#include "InstallTestSupport.h"
#include "install/Files.h"
#include "install/RegisterFiles.h"
#include "package/Messages.h"
#include "package/SetupData.h"
#include "startup/RunState.h"
#include "startup/SetupErrors.h"
#include "sysops/FileNames.h"
#include "sysops/PathHelpers.h"
#include "sysops/RegistryHelpers.h"
#include "sysops/TypeLibraryImages.h"
#include "win/Abort.h"
#include "win/Api.h"
#include "win/FaultInjectingHost.h"

namespace install {
namespace {

using package::TMessageId;
namespace fs = std::filesystem;

std::string RunOnceValue(win::HKEY root, const std::string& name) {
  win::HKEY key = 0;
  std::string value;
  if (win::RegOpenKeyEx(root, RunOnceKey, 0, win::KEY_QUERY_VALUE, &key) == 0) {
    sysops::RegQueryStringValue(key, name, value);
    win::RegCloseKey(key);
  }
  return value;
}

void SetRunOnceValue(const std::string& name, const std::string& value) {
  win::HKEY key = 0;
  ASSERT_EQ(win::RegCreateKeyEx(win::HKEY_LOCAL_MACHINE, RunOnceKey, 0, "", 0, win::KEY_ALL_ACCESS, &key, nullptr), 0);
  win::RegSetValueEx(key, name, 0, win::REG_SZ, reinterpret_cast<const win::BYTE*>(value.c_str()),
                     static_cast<win::DWORD>(value.size() + 1));
  win::RegCloseKey(key);
}

std::string TypeLibraryBytes() {
  sysopstest::TestTypeLibrary library;
  library.Guid = {0x12345678, 0x9ABC, 0xDEF0, 0x1122334455667788ULL};
  library.Name = "CvLib";
  return sysopstest::MakeMsftTypeLibrary(library);
}

class RegisterFilesTest : public installtest::TInstallTest {
 protected:
  void SetUp() override { startup::WinDir = "C:\\windows"; }
  void Write(const std::string& windowsPath, const std::string& bytes) const {
    installtest::WriteHostFile(HostPath(windowsPath), bytes);
  }
  std::string Read(const std::string& windowsPath) const { return installtest::ReadHostFile(HostPath(windowsPath)); }
};

TEST_F(RegisterFilesTest, TheRegisterProgramGetsAFreshNameInTheWindowsDirectory) {
  const std::string name = RegSvrExeName(Run);
  EXPECT_TRUE(std::regex_match(name, std::regex(R"(C:\\windows\\cv-[0-9A-V]{5}\.exe)"))) << name;
  EXPECT_TRUE(fs::is_regular_file(HostPath(name)));
  EXPECT_EQ(RegSvrExeName(Run), name);
  EXPECT_EQ(RegisterListFileName(name), name.substr(0, name.size() - 4) + ".lst");
}

TEST_F(RegisterFilesTest, TheUsersTemporaryDirectoryServesWhenTheWindowsDirectoryRefuses) {
  installtest::InstallFaultHost().FailCall(win::HostCall::CreateFile, 1, win::ERROR_ACCESS_DENIED);
  const std::string name = RegSvrExeName(Run);
  EXPECT_EQ(sysops::ExtractFilePath(name), sysops::GetTempDir());
  EXPECT_TRUE(fs::is_regular_file(HostPath(name)));
}

TEST_F(RegisterFilesTest, AfterARestartTheListFileAndTheRunOnceValueDoTheWork) {
  startup::RestartNeeded = true;
  const std::string program = RegSvrExeName(Run);
  Run.RegisterFilesList = {{"C:\\App\\server.dll", false, false}, {"C:\\App\\types.tlb", true, true}};
  SetRunOnceValue("CorvantileRegFile.0000000001", "taken");

  RegisterQueuedFiles(Run);

  EXPECT_EQ(Read(RegisterListFileName(program)),
            "* List of files to be registered on the next reboot. DO NOT EDIT! *\r\n"
            "\r\n"
            "[s]C:\\App\\server.dll\r\n"
            "[t]C:\\App\\types.tlb\r\n");
  EXPECT_EQ(RunOnceValue(win::HKEY_LOCAL_MACHINE, "CorvantileRegFile.0000000002"), program + " /REG");
  EXPECT_EQ(RunOnceValue(win::HKEY_LOCAL_MACHINE, "CorvantileRegFile.0000000001"), "taken");
  EXPECT_TRUE(Boxes.Shown.empty());
}

TEST_F(RegisterFilesTest, TheUsersRunOnceKeyServesWhenTheMachinesRefuses) {
  startup::RestartNeeded = true;
  Run.RegSvrExeFilename = "C:\\Program Files\\cv-00000.exe";
  Run.RegisterFilesList = {{"C:\\App\\server.dll", false, false}};
  win::CreateDirectory("C:\\Program Files");
  installtest::InstallFaultHost().FailCall(win::HostCall::RegSetValueEx, 1, win::ERROR_ACCESS_DENIED);

  RegisterQueuedFiles(Run);

  EXPECT_EQ(RunOnceValue(win::HKEY_LOCAL_MACHINE, "CorvantileRegFile.0000000001"), "");
  EXPECT_EQ(RunOnceValue(win::HKEY_CURRENT_USER, "CorvantileRegFile.0000000001"),
            "\"C:\\Program Files\\cv-00000.exe\" /REG");
}

TEST_F(RegisterFilesTest, ARestartWithoutARegisterProgramIsAnInternalError) {
  startup::RestartNeeded = true;
  Run.RegisterFilesList = {{"C:\\App\\server.dll", false, false}};
  try {
    RegisterQueuedFiles(Run);
    FAIL() << "nothing raised";
  } catch (const startup::ESetupError& error) {
    EXPECT_EQ(error.what(), package::FmtMsg1(TMessageId::InternalError, "RegSvrExeFilename is unset"));
  }
}

TEST_F(RegisterFilesTest, WithoutARestartTheFilesAreRegisteredNow) {
  Write("C:\\App\\types.tlb", TypeLibraryBytes());
  Run.RegisterFilesList = {{"C:\\App\\types.tlb", true, false}};
  RegisterQueuedFiles(Run);
  EXPECT_TRUE(Boxes.Shown.empty());
  win::HKEY key = 0;
  EXPECT_EQ(win::RegOpenKeyEx(win::HKEY_CLASSES_ROOT, "TypeLib\\{12345678-9ABC-DEF0-1122-334455667788}", 0,
                              win::KEY_QUERY_VALUE, &key),
            0);
  win::RegCloseKey(key);
}

TEST_F(RegisterFilesTest, AFailedRegistrationIsOfferedForRetryUnlessItIsQuiet) {
  Write("C:\\App\\server.dll", "no library");
  Write("C:\\App\\types.tlb", "no type library");
  Write("C:\\App\\quiet.dll", "no library either");
  Run.RegisterFilesList = {
      {"C:\\App\\quiet.dll", false, true}, {"C:\\App\\server.dll", false, false}, {"C:\\App\\types.tlb", true, false}};
  Boxes.Respond = [&](const installtest::TShownBox&) {
    // Retry once, then Ignore.
    return Boxes.Shown.size() == 1 ? win::IDRETRY : win::IDIGNORE;
  };

  RegisterQueuedFiles(Run);

  ASSERT_EQ(Boxes.Shown.size(), 3u);
  const std::string serverBox = Boxes.Shown[0].Text;
  EXPECT_EQ(Boxes.Shown[1].Text, serverBox);
  EXPECT_TRUE(serverBox.starts_with("C:\\App\\server.dll\r\n\r\n")) << serverBox;
  EXPECT_TRUE(serverBox.ends_with("\r\n\r\n" + package::MessageTable[TMessageId::RegistrationAbortRetryIgnore]));
  const std::string serverMessage = package::MessageTable[TMessageId::RegisterServerFailed];
  EXPECT_NE(serverBox.find(serverMessage.substr(0, serverMessage.find("%1"))), std::string::npos) << serverBox;
  const std::string typeLibMessage = package::MessageTable[TMessageId::RegisterTypeLibFailed];
  EXPECT_TRUE(Boxes.Shown[2].Text.starts_with("C:\\App\\types.tlb\r\n\r\n" +
                                              typeLibMessage.substr(0, typeLibMessage.find("%1"))))
      << Boxes.Shown[2].Text;
}

TEST_F(RegisterFilesTest, AbortInTheRegistrationBoxAborts) {
  Write("C:\\App\\server.dll", "no library");
  Run.RegisterFilesList = {{"C:\\App\\server.dll", false, false}};
  Boxes.Answer = win::IDABORT;
  EXPECT_THROW(RegisterQueuedFiles(Run), win::EAbort);
}

std::string CvprefixPath() {
  const char* build = std::getenv("CV_BUILD_DIR");
  if (!build || !*build) throw std::runtime_error("CV_BUILD_DIR is not set: run the tests through ctest");
  const std::string program = std::string(build) + "/tools/cvprefix/cvprefix";
  if (!fs::exists(program)) throw std::runtime_error(program + " is missing: build the target cvprefix");
  return program;
}

int RunCvprefixReboot(const std::string& prefix) {
  const std::string program = CvprefixPath();
  const pid_t pid = fork();
  if (pid == 0) {
    setenv("WINEPREFIX", prefix.c_str(), 1);
    execl(program.c_str(), program.c_str(), "reboot", static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The whole way: the package's register program (here a host script that
// records what it was given) is installed only because a restart is needed,
// and the restart starts it with "/REG" beside its list.
TEST_F(RegisterFilesTest, TheRestartStartsTheRegisterProgramWithItsList) {
  installtest::TTestPackage package;
  package.AddFile("{app}\\types.tlb", TypeLibraryBytes()).Options.Include(package::foRegisterAsTypeLib);
  package::TFileEntry& registerProgram =
      package.AddFile("",
                      "#!/bin/sh\ncp \"${0%.exe}.lst\" \"$(dirname \"$0\")/registered.lst\"\necho \"$1\" > \"$(dirname "
                      "\"$0\")/args\"\n");
  registerProgram.FileType = package::ftRegisterExe;
  package.Use(Prefix);
  startup::RestartNeeded = true;

  InstallAllFiles(Run);
  RegisterQueuedFiles(Run);

  ASSERT_FALSE(Run.RegSvrExeFilename.empty());
  EXPECT_EQ(installtest::RecordViews(Run.UninstLog.Records()).back(),
            (installtest::TRecordView{uninstlog::utRemoveFile, {Run.RegSvrExeFilename}, 0}))
      << "the program's empty placeholder is this run's own";
  // Windows would run any program; on the host a script needs its execute bit.
  fs::permissions(HostPath(Run.RegSvrExeFilename), fs::perms::owner_all);
  ASSERT_EQ(win::RegFlushKey(win::HKEY_LOCAL_MACHINE), 0);
  ASSERT_EQ(RunCvprefixReboot(Prefix.Directory()), 0);

  EXPECT_EQ(Read("C:\\windows\\registered.lst"), RegisterListText({{"C:\\App\\types.tlb", true, false}}));
  EXPECT_EQ(Read("C:\\windows\\args"), "/REG\n");
  Prefix.Reopen();
  EXPECT_EQ(RunOnceValue(win::HKEY_LOCAL_MACHINE, "CorvantileRegFile.0000000001"), "");
}

TEST_F(RegisterFilesTest, NoRegisterProgramIsWrittenWithoutARestart) {
  installtest::TTestPackage package;
  package.AddFile("{app}\\types.tlb", TypeLibraryBytes()).Options.Include(package::foRegisterAsTypeLib);
  package.AddFile("", "register program").FileType = package::ftRegisterExe;
  package.Use(Prefix);

  InstallAllFiles(Run);

  EXPECT_TRUE(Run.RegSvrExeFilename.empty());
  EXPECT_EQ(installtest::RecordViews(Run.UninstLog.Records()).size(), 2u) << "the directory and the library";
  EXPECT_EQ(ProgressDone, TypeLibraryBytes().size() + 16);
}

}  // namespace
}  // namespace install
