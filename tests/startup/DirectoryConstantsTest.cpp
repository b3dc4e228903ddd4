// The directory constants of a start on the prefix, their fallbacks, and
// the temporary directory that cannot be made.
#include "startup/DirectoryConstants.h"

#include <gtest/gtest.h>

#include "StartupTestSupport.h"
#include "startup/SetupErrors.h"
#include "startup/ShellFolderLibrary.h"
#include "startup/VersionText.h"
#include "support/TempPrefix.h"
#include "win/Api.h"
#include "win/FaultInjectingHost.h"

namespace startup {
namespace {

class DirectoryConstantsTest : public ::testing::Test {
 protected:
  // Runs for every test here, so the Windows version is known before the directories are worked
  // out.
  DirectoryConstantsTest() { ReadWindowsVersion(); }

  startuptest::TEngineStateScope State;
  cvtest::TempPrefix Prefix;
};

TEST_F(DirectoryConstantsTest, OnAFreshPrefix) {
  // The callback runs in the middle of the initialization: the temporary directory is already
  // there, and the program files folder is not yet set. Code that relies on this order goes into
  // the callback.
  bool libraryStepSawTemp = false;
  InitDirectoryConstants([&] { libraryStepSawTemp = !TempDir.empty() && ProgramFilesDir.empty(); });
  EXPECT_TRUE(libraryStepSawTemp);
  EXPECT_EQ(WinDir, "C:\\windows");
  EXPECT_EQ(WinSystemDir, "C:\\windows\\system32");
  EXPECT_EQ(SystemDrive, "C:");
  EXPECT_EQ(ProgramFilesDir, "C:\\Program Files (x86)");
  EXPECT_EQ(CommonFilesDir, "C:\\Program Files (x86)\\Common Files");
  EXPECT_EQ(DAODir, "C:\\Program Files (x86)\\Common Files\\Microsoft Shared\\DAO");
  EXPECT_EQ(CmdFilename, "C:\\windows\\system32\\cmd.exe");
  // No shell-folder function was loaded, so the fonts folder is not known.
  EXPECT_EQ(FontsFallbackDir, "C:\\windows\\system32");
  EXPECT_NE(win::GetFileAttributes(TempDir) & win::FILE_ATTRIBUTE_DIRECTORY, 0u);
}

TEST_F(DirectoryConstantsTest, FallbacksWhenTheSystemSaysNothing) {
  win::HKEY key = 0;
  ASSERT_EQ(win::RegOpenKeyEx(win::HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Windows\\CurrentVersion", 0,
                              win::KEY_SET_VALUE, &key),
            0);
  // With both values gone, the folders are built up step by step: "C:" gives C:\Program Files, and
  // that gives C:\Program Files\Common Files.
  win::RegDeleteValue(key, "ProgramFilesDir");
  win::RegDeleteValue(key, "CommonFilesDir");
  win::RegCloseKey(key);
  // A null value removes the variable rather than setting it to an empty text.
  ASSERT_TRUE(win::SetEnvironmentVariable("SystemDrive", nullptr));
  InitDirectoryConstants([] { LoadShellFolderLibrary(); });
  EXPECT_EQ(SystemDrive, "C:");  // the drive of {win}
  EXPECT_EQ(ProgramFilesDir, "C:\\Program Files");
  EXPECT_EQ(CommonFilesDir, "C:\\Program Files\\Common Files");
  EXPECT_EQ(FontsFallbackDir, "C:\\windows\\Fonts");

  ResetRunState();
  // Set after the reset and with no new reading of the version, so that this second start sees it.
  // The command interpreter then comes from the Windows directory instead of system32.
  IsNT = false;
  InitDirectoryConstants();
  EXPECT_EQ(CmdFilename, "C:\\windows\\COMMAND.COM");
}

TEST_F(DirectoryConstantsTest, ATemporaryDirectoryThatCannotBeMadeStopsTheStart) {
  package::MessageTable[package::TMessageId::OperationFailedWithError] = "%1.\n\nError %2: %3";
  package::MessageTable[package::TMessageId::CreateDirFailed] = "Could not create the folder \"%1\"";
  // Installing null hands back the current host, which the faulty one wraps and then replaces.
  auto faulty = std::make_unique<win::FaultInjectingHost>(win::InstallHost(nullptr));
  faulty->FailCall(win::HostCall::CreatePrivateDirectory, 1, win::ERROR_ACCESS_DENIED);
  win::InstallHost(std::move(faulty));
  // A fixed start makes the directory's name predictable: from 0 the first name tried is
  // cv-00001.tmp, as the message below expects.
  SetUniqueNameStart([](std::uint32_t) { return 0u; });
  try {
    InitDirectoryConstants();
    ADD_FAILURE();
  } catch (const ESetupError& error) {
    EXPECT_EQ(std::string(error.what()),
              "Could not create the folder \"C:\\users\\tester\\Temp\\cv-00001.tmp\".\n\nError 5: Access is denied.");
  }
  // The path is stored only once the directory exists, so a failure leaves nothing that looks
  // usable.
  EXPECT_TRUE(TempDir.empty());
}

}  // namespace
}  // namespace startup
