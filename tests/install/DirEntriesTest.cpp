// The application directory and the directory entries: what each option
// logs, attributes added, access granted, and entries that do not apply.
#include "install/DirEntries.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "InstallTestSupport.h"
#include "package/SetupData.h"
#include "startup/RunState.h"
#include "uninstlog/UninstallRecords.h"
#include "win/Api.h"

namespace install {
namespace {

using installtest::TRecordView;
using namespace uninstlog;
namespace fs = std::filesystem;

package::TDirEntry DirEntry(const std::string& name, package::TDirOptions options = {}, win::DWORD attribs = 0) {
  package::TDirEntry entry;
  entry.DirName = name;
  entry.Options = options;
  entry.Attribs = attribs;
  return entry;
}

class DirEntriesTest : public installtest::TInstallTest {
 protected:
  // An entry name starting with {app} lands below this folder, which CreateDirEntries also makes
  // and logs by itself.
  void SetUp() override { startup::WizardDirValue = "C:\\App"; }
};

TEST_F(DirEntriesTest, TheApplicationDirectoryComesFirstThenEachEntryAsItsOptionsSay) {
  // Both folders exist before the run, so their records depend on the options alone and not on
  // having been made here.
  ASSERT_TRUE(win::CreateDirectory("C:\\Existing"));
  ASSERT_TRUE(win::CreateDirectory("C:\\Quiet"));
  package::DirEntries = {DirEntry("{app}\\Data\\"),
                         DirEntry("{app}\\Kept", {package::diKeepOnUninstall}),
                         DirEntry("{app}\\Scratch", {package::diRemoveAtEnd}),
                         DirEntry("C:\\Existing", {package::diAlwaysRemove}),
                         DirEntry("C:\\Quiet")};
  // Data is new and logged, without its trailing backslash. Kept is made but not logged. Scratch
  // goes to the list for the end of the run instead of the log. Existing is logged because of
  // diAlwaysRemove, while Quiet, without that option, is not.
  CreateDirEntries(Run);
  for (const char* dir : {"C:\\App\\Data", "C:\\App\\Kept", "C:\\App\\Scratch"})
    EXPECT_TRUE(fs::is_directory(HostPath(dir))) << dir;
  EXPECT_EQ(Logged(), (std::vector<TRecordView>{{utRemoveDirOrFiles, {"C:\\App"}, rdIsDir},
                                                {utRemoveDirOrFiles, {"C:\\App\\Data"}, rdIsDir},
                                                {utRemoveDirOrFiles, {"C:\\Existing"}, rdIsDir}}));
  // Scratch must be in this list and missing from the log, so that one place alone is in charge of
  // removing it.
  EXPECT_EQ(startup::DeleteDirsAtEnd, std::vector<std::string>{"C:\\App\\Scratch"});
}

TEST_F(DirEntriesTest, AttributesAreAddedToWhatTheDirectoryHas) {
  package::DirEntries = {DirEntry("{app}\\Hidden", {}, win::FILE_ATTRIBUTE_HIDDEN | win::FILE_ATTRIBUTE_SYSTEM)};
  CreateDirEntries(Run);
  // The directory bit is still set, so the new attributes are combined with the old ones and do
  // not replace them.
  EXPECT_EQ(win::GetFileAttributes("C:\\App\\Hidden"),
            win::FILE_ATTRIBUTE_DIRECTORY | win::FILE_ATTRIBUTE_HIDDEN | win::FILE_ATTRIBUTE_SYSTEM);
}

TEST_F(DirEntriesTest, PermissionsAreGrantedOnTheDirectory) {
  package::TDirEntry entry = DirEntry("{app}\\Shared");
  // Everyone may modify: read, write, execute, delete.
  entry.Permissions = std::string("\0\0\0\0\xBF\x01\x13\x00", 8);
  package::DirEntries = {entry};
  CreateDirEntries(Run);
  struct stat st;
  ASSERT_EQ(stat(HostPath("C:\\App\\Shared").c_str(), &st), 0);
  // Access for everyone shows up in the mode bits for others. The mask 0007 picks out those three,
  // whatever owner and group may do.
  EXPECT_EQ(st.st_mode & 0007, 0007u);
}

TEST_F(DirEntriesTest, AnEntryForAnotherComponentOrAnEmptyAppDirMakesNothing) {
  // An empty application folder must be skipped, so neither it nor the entry for "extra" leaves a
  // folder or a record.
  startup::WizardDirValue.clear();
  package::TDirEntry entry = DirEntry("C:\\Other");
  entry.Components = "extra";
  package::DirEntries = {entry};
  CreateDirEntries(Run);
  EXPECT_FALSE(fs::exists(HostPath("C:\\Other")));
  EXPECT_TRUE(Logged().empty());
}

}  // namespace
}  // namespace install
