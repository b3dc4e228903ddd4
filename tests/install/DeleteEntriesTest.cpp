// Install-delete entries remove what they name before the installation and
// are never logged; uninstall-delete entries are only logged, last first.
#include "install/DeleteEntries.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "InstallTestSupport.h"
#include "install/WizardChoices.h"
#include "package/SetupData.h"
#include "startup/RunState.h"
#include "uninstlog/UninstallRecords.h"

namespace install {
namespace {

using installtest::TRecordView;
using installtest::WriteHostFile;
using namespace uninstlog;
namespace fs = std::filesystem;

package::TDeleteEntry DeleteEntry(const std::string& name, package::TDeleteType deleteType,
                                  const std::string& components = "") {
  package::TDeleteEntry entry;
  entry.Name = name;
  entry.DeleteType = deleteType;
  entry.Components = components;
  return entry;
}

class DeleteEntriesTest : public installtest::TInstallTest {
 protected:
  void SetUp() override {
    // These files also bring the folders C:\Old and C:\Old\Sub into being, which the cases below
    // rely on.
    for (const char* file : {"C:\\Old\\a.tmp", "C:\\Old\\b.txt", "C:\\Old\\Sub\\c.tmp"}) WriteHostFile(HostPath(file), "x");
    std::filesystem::create_directories(HostPath("C:\\Empty"));
    // The {app} constant in the entry names expands to this folder.
    startup::WizardDirValue = "C:\\App";
  }
};

TEST_F(DeleteEntriesTest, InstallDeletesRemoveWhatTheirTypeSaysAndLogNothing) {
  struct Case {
    package::TDeleteEntry Entry;
    // Paths that must be missing after the case has run; Kept lists those that must still exist.
    std::vector<const char*> Gone;
    std::vector<const char*> Kept;
  };
  // The cases share one tree and their order counts. The first removes a.tmp but not the one in
  // Sub, so C:\Old still holds b.txt and survives the second. The third empties C:\Old yet keeps
  // the folder itself, because its name ends in a wildcard.
  const std::vector<Case> cases = {
      {DeleteEntry("C:\\Old\\*.tmp", package::dtFiles), {"C:\\Old\\a.tmp"}, {"C:\\Old\\b.txt", "C:\\Old\\Sub\\c.tmp"}},
      {DeleteEntry("C:\\Old", package::dtDirectoryIfEmpty), {}, {"C:\\Old"}},
      {DeleteEntry("C:\\Old\\*", package::dtFilesAndDirectories), {"C:\\Old\\b.txt", "C:\\Old\\Sub"}, {"C:\\Old"}},
      {DeleteEntry("C:\\Empty", package::dtDirectoryIfEmpty), {"C:\\Empty"}, {}},
  };
  for (const Case& c : cases) {
    package::InstallDeleteEntries = {c.Entry};
    RunInstallDeletes();
    for (const char* path : c.Gone) EXPECT_FALSE(fs::exists(HostPath(path))) << c.Entry.Name << ": " << path;
    for (const char* path : c.Kept) EXPECT_TRUE(fs::exists(HostPath(path))) << c.Entry.Name << ": " << path;
  }
  // Checked after all the cases, so none of the four may have added a record.
  EXPECT_TRUE(Logged().empty());
}

TEST_F(DeleteEntriesTest, AnInstallDeleteForAnotherComponentIsSkipped) {
  // Only "main" is chosen, so an entry tied to "extra" does not apply and its matching file stays.
  startup::WizardComponents = {"main"};
  package::InstallDeleteEntries = {DeleteEntry("C:\\Old\\*.tmp", package::dtFiles, "extra")};
  RunInstallDeletes();
  EXPECT_TRUE(fs::exists(HostPath("C:\\Old\\a.tmp")));
}

TEST_F(DeleteEntriesTest, UninstallDeletesAreLoggedLastFirstWithTheirFlags) {
  package::UninstallDeleteEntries = {DeleteEntry("{app}\\*.log", package::dtFiles),
                                     DeleteEntry("{app}\\Cache", package::dtFilesAndDirectories),
                                     DeleteEntry("{app}\\Skipped", package::dtFiles, "extra"),
                                     DeleteEntry("{app}", package::dtDirectoryIfEmpty)};
  // Four entries give three records, since the one for "extra" is left out. Undoing works back
  // from the end of the log, so writing the last entry first lets them run in listed order: the
  // log files, then Cache, then the application folder once it may be empty.
  LogUninstallDeleteEntries(Run);
  EXPECT_EQ(Logged(), (std::vector<TRecordView>{{utRemoveDirOrFiles, {"C:\\App"}, 0x03},
                                                {utRemoveDirOrFiles, {"C:\\App\\Cache"}, 0x0D},
                                                {utRemoveDirOrFiles, {"C:\\App\\*.log"}, 0x05}}));
  // A rollback never carries them out.
  WriteHostFile(HostPath("C:\\App\\x.log"), "kept");
  // The file x.log matches the logged C:\App\*.log, so it would disappear if this undo acted on
  // the record.
  Run.UninstLog.UndoRecords(false, {});
  EXPECT_TRUE(fs::exists(HostPath("C:\\App\\x.log")));
}

}  // namespace
}  // namespace install
