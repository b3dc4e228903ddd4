/*
 * Tests wizard::FilesToInstallAreInUse, which tells whether a file the package would install is
 * already waiting to be replaced at the next restart. Tests fill package::FileEntries, queue
 * targets with Pending and then ask InUse. The queue is a registry value that keeps growing within
 * a test until ClearQueue removes it.
 */
#include "wizard/pages/PreparingCheck.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "PagesTestSupport.h"
#include "startup/RunState.h"
#include "sysops/RestartReplace.h"
#include "win/Api.h"

namespace {

class PreparingCheckTest : public pagestest::PagesTest {
 protected:
  PreparingCheckTest() {
    // This is the folder that {app} stands for in the entries below. It has to exist, because
    // Pending writes its temporary files there. The directory folder.dll is named to match the
    // *.dll wildcard.
    startup::WizardDirValue = "C:\\App";
    std::filesystem::create_directories(HostPathOf("C:\\App"));
    std::filesystem::create_directories(HostPathOf("C:\\src\\folder.dll"));
    for (const char* name : {"one.dll", "two.dll"}) std::ofstream(HostPathOf(std::string("C:\\src\\") + name)) << "x";
  }

  // A file waiting to replace target at the next restart.
  void Pending(const std::string& target) {
    // The counter is never reset, so no two queued replacements share a temporary file.
    static int count = 0;
    const std::string temp = "C:\\App\\cv-" + std::to_string(++count) + ".tmp";
    std::ofstream(HostPathOf(temp)) << "new";
    sysops::RestartReplace(temp, target);
  }

  // The result of the delete is ignored because the value does not exist until something has been
  // queued, as before the first case.
  static void ClearQueue() {
    win::HKEY key = 0;
    ASSERT_EQ(win::RegOpenKeyEx(win::HKEY_LOCAL_MACHINE, "SYSTEM\\CurrentControlSet\\Control\\Session Manager", 0,
                                win::KEY_SET_VALUE, &key),
              0);
    win::RegDeleteValue(key, "PendingFileRenameOperations");
    win::RegCloseKey(key);
  }

  static package::TFileEntry Packaged(const std::string& destName, const std::string& components = "") {
    package::TFileEntry entry;
    entry.LocationIndex = 0;
    entry.DestName = destName;
    entry.Components = components;
    return entry;
  }

  // With fullName, destName is the complete target path. Otherwise it is a folder, and the name of
  // each matched source file is added to it.
  static package::TFileEntry External(const std::string& source, const std::string& destName, bool fullName) {
    package::TFileEntry entry;
    entry.SourcePath = source;
    entry.DestName = destName;
    if (fullName) entry.Options.Include(package::foDestIsFullName);
    return entry;
  }

  bool InUse(const std::vector<std::string>* components = nullptr) {
    return wizard::FilesToInstallAreInUse(components, nullptr);
  }
};

TEST_F(PreparingCheckTest, NothingQueuedMeansNothingInUse) {
  package::FileEntries = {Packaged("{app}\\app.exe")};
  EXPECT_FALSE(InUse());
}

// The second half leaves app.exe queued but drops its entry: a queued file counts only if the
// package would install it.
TEST_F(PreparingCheckTest, APackagedFileWhoseDestinationIsQueuedIsInUseWhateverTheCase) {
  package::FileEntries = {Packaged("{app}\\readme.txt"), Packaged("{app}\\App.exe")};
  Pending("C:\\APP\\app.EXE");
  EXPECT_TRUE(InUse());

  package::FileEntries = {Packaged("{app}\\readme.txt")};
  EXPECT_FALSE(InUse());
}

// Component names match without regard to case, an empty list rules the entry out, and a null list
// applies no filter. The uninstaller entry does not count although its destination is queued.
TEST_F(PreparingCheckTest, OnlyOrdinaryEntriesThatApplyToTheChoicesCount) {
  Pending("C:\\App\\help.chm");
  package::FileEntries = {Packaged("{app}\\help.chm", "help")};
  const std::vector<std::string> none;
  const std::vector<std::string> help = {"Help"};
  EXPECT_FALSE(InUse(&none));
  EXPECT_TRUE(InUse(&help));
  EXPECT_TRUE(InUse(nullptr));

  package::FileEntries = {Packaged("{app}\\help.chm")};
  package::FileEntries[0].FileType = package::ftUninstallerExe;
  EXPECT_FALSE(InUse());
}

TEST_F(PreparingCheckTest, AnExternalSourceChecksTheTargetOfEveryFileItMatches) {
  struct Case {
    package::TFileEntry Entry;
    std::string Queued;
    bool InUse;
  };
  // The folder gives the same target with or without a trailing backslash. For a renamed file only
  // the new name counts, not that of the source, and a source folder that does not exist yields no
  // targets.
  const Case cases[] = {
      {External("C:\\src\\*.dll", "{app}", false), "C:\\App\\two.dll", true},
      {External("C:\\src\\*.dll", "{app}\\", false), "C:\\App\\one.dll", true},
      {External("C:\\src\\*.dll", "{app}", false), "C:\\App\\folder.dll", false},  // a folder is no source
      {External("C:\\src\\*.dll", "{app}", false), "C:\\App\\three.dll", false},
      {External("C:\\src\\one.dll", "{app}\\renamed.dll", true), "C:\\App\\renamed.dll", true},
      {External("C:\\src\\one.dll", "{app}\\renamed.dll", true), "C:\\App\\one.dll", false},
      {External("C:\\missing\\*.dll", "{app}", false), "C:\\App\\one.dll", false},
  };
  int n = 0;
  for (const Case& c : cases) {
    // Without this, two.dll from the first case would still be queued and make the later wildcard
    // cases true.
    ClearQueue();
    package::FileEntries = {c.Entry};
    Pending(c.Queued);
    EXPECT_EQ(InUse(), c.InUse) << n++;
    package::FileEntries.clear();
  }
}

}  // namespace
