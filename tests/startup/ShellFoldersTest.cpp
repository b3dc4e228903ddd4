// The shell-folder lookup behind the constants, over a stand-in for
// SHGetFolderPathA that records every call: which row is asked, the create
// flag, the cache, the read-only retry and the fallback to the user's row.
#include "startup/ShellFolders.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>

#include "StartupTestSupport.h"
#include "startup/Constants.h"
#include "sysops/StubHost.h"
#include "win/Constants.h"

namespace startup {
namespace {

// Raw folder values in call order, create flag included, so that a test can see both how often and
// how a row was asked.
std::vector<int> AskedFolders;
// Keyed by the row without the create flag. A row that is absent makes the lookup fail.
std::map<int, std::string> Folders;

// The flag is masked off only for the table search: a row answers alike with and without it, while
// AskedFolders keeps the difference.
win::HRESULT RecordingSHGetFolderPath(win::HANDLE, int folder, win::HANDLE, win::DWORD, char* path) {
  AskedFolders.push_back(folder);
  auto it = Folders.find(folder & ~win::CSIDL_FLAG_CREATE);
  if (it == Folders.end()) return win::E_FAIL;
  std::strcpy(path, it->second.c_str());
  return win::S_OK;
}

// State is a member, so its reset runs before the constructor body and the values set there
// survive. AskedFolders and Folders belong to this test file, not to the engine state, and are
// therefore refilled by hand for each test.
class ShellFoldersTest : public ::testing::Test {
 protected:
  ShellFoldersTest() {
    AskedFolders.clear();
    // The trailing backslash is there to be removed by the lookup; "D:\" below is the counterpart
    // that has to keep its own.
    Folders = {{win::CSIDL_DESKTOPDIRECTORY, "C:\\u\\Desktop\\"},
               {win::CSIDL_COMMON_DESKTOPDIRECTORY, "C:\\all\\Desktop"},
               {win::CSIDL_APPDATA, "C:\\u\\AppData"},
               {win::CSIDL_COMMON_APPDATA, "C:\\all\\AppData"},
               {win::CSIDL_PERSONAL, "D:\\"}};
    SHGetFolderPathFunc = &RecordingSHGetFolderPath;
    package::MessageTable[package::TMessageId::InternalError] = "%1";
    IsNT = true;
    IsAdmin = true;
  }

  startuptest::TEngineStateScope State;
  sysopstest::StubHostScope Host;  // the code page of the path steps
};

// Three lookups make two calls: the second desktop lookup is answered from the cache even though
// its read-only argument differs.
TEST_F(ShellFoldersTest, AFoundFolderIsAskedOnceAndCreatedUnlessReadOnly) {
  EXPECT_EQ(GetShellFolder(false, sfDesktop, false), "C:\\u\\Desktop");
  EXPECT_EQ(GetShellFolder(false, sfDesktop, true), "C:\\u\\Desktop");
  EXPECT_EQ(GetShellFolder(false, sfDocs, true), "D:\\");  // a root keeps its backslash
  EXPECT_EQ(AskedFolders, (std::vector<int>{win::CSIDL_DESKTOPDIRECTORY | win::CSIDL_FLAG_CREATE,
                                            win::CSIDL_PERSONAL}));
}

// Four lookups make three calls. A read-only miss is not remembered, so it is asked again; the
// miss with the create flag is final, and the fourth lookup adds no call.
TEST_F(ShellFoldersTest, AReadOnlyMissIsAskedAgain) {
  EXPECT_EQ(GetShellFolder(false, sfFavorites, true), "");
  EXPECT_EQ(GetShellFolder(false, sfFavorites, true), "");
  EXPECT_EQ(GetShellFolder(false, sfFavorites, false), "");
  EXPECT_EQ(GetShellFolder(false, sfFavorites, false), "");
  EXPECT_EQ(AskedFolders, (std::vector<int>{win::CSIDL_FAVORITES, win::CSIDL_FAVORITES,
                                            win::CSIDL_FAVORITES | win::CSIDL_FLAG_CREATE}));
}

TEST_F(ShellFoldersTest, AllUsersFoldersNeedAnAdministratorOnTheNTFamily) {
  EXPECT_EQ(GetShellFolder(true, sfDesktop, true), "C:\\all\\Desktop");
  // Without this reset the desktop found above would still be cached and the changed IsAdmin would
  // not show. The function and the flags are set again after it.
  ResetRunState();
  SHGetFolderPathFunc = &RecordingSHGetFolderPath;
  IsNT = true;
  IsAdmin = false;
  EXPECT_EQ(GetShellFolder(true, sfDesktop, true), "C:\\u\\Desktop");
  // Application data and documents keep the all-users row.
  EXPECT_EQ(GetShellFolder(true, sfAppData, true), "C:\\all\\AppData");
  ResetRunState();
  SHGetFolderPathFunc = &RecordingSHGetFolderPath;
  IsNT = false;
  IsAdmin = true;
  // Off the NT family the user's row is taken even though IsAdmin is true.
  EXPECT_EQ(GetShellFolder(true, sfDesktop, true), "C:\\u\\Desktop");
}

// With the common row gone the first call fails, and the user's row is asked next with the same
// create flag.
TEST_F(ShellFoldersTest, AMissingAllUsersFolderFallsBackToTheUsers) {
  Folders.erase(win::CSIDL_COMMON_APPDATA);
  EXPECT_EQ(GetShellFolder(true, sfAppData, false), "C:\\u\\AppData");
  EXPECT_EQ(AskedFolders, (std::vector<int>{win::CSIDL_COMMON_APPDATA | win::CSIDL_FLAG_CREATE,
                                            win::CSIDL_APPDATA | win::CSIDL_FLAG_CREATE}));
}

TEST_F(ShellFoldersTest, ConstantsUseTheCurrentUsersNamesFirst) {
  EXPECT_EQ(FindShellFolderConstant("sendto")->Common, false);
  EXPECT_EQ(FindShellFolderConstant("commonstartup")->ID, sfStartup);
  EXPECT_TRUE(FindShellFolderConstant("commonstartup")->Common);
  // Names are matched with their case.
  EXPECT_FALSE(FindShellFolderConstant("CommonStartup"));

  EXPECT_EQ(ExpandConstant("{userdesktop}|{commondesktop}"), "C:\\u\\Desktop|C:\\all\\Desktop");
  // A constant while the debugger asks never creates a folder.
  NoSideEffects = true;
  EXPECT_EQ(ExpandConstant("{userappdata}"), "C:\\u\\AppData");
  EXPECT_EQ(AskedFolders.back(), win::CSIDL_APPDATA);

  // Folders has no fonts row, so the lookup fails and this directory is used instead.
  FontsFallbackDir = "C:\\windows\\system32";
  EXPECT_EQ(ExpandConstant("{fonts}"), "C:\\windows\\system32");
  try {
    ExpandConstant("{usertemplates}");
    // Reached only when the expansion above did not throw.
    ADD_FAILURE();
  } catch (const std::exception& error) {
    EXPECT_STREQ(error.what(), "Failed to expand shell folder constant \"usertemplates\"");
  }
  // A group name alone is not enough: with the folders of this fixture the expansion still throws.
  WizardGroupValue = "Group";
  try {
    ExpandConstant("{group}");
    ADD_FAILURE();
  } catch (const std::exception& error) {
    EXPECT_STREQ(error.what(), "Failed to expand \"group\" constant");
  }
}

}  // namespace
}  // namespace startup
