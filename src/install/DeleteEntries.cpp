// Install-delete and uninstall-delete entries.
#include "install/DeleteEntries.h"

#include "install/WizardChoices.h"
#include "package/SetupData.h"
#include "startup/Constants.h"
#include "sysops/DelTree.h"
#include "uninstlog/UninstallRecords.h"

namespace install {

namespace {

// Turns the package's two delete lists into work: one is deleted at once through DelTree, the
// other only becomes records in the run's uninstall log. Both passes skip entries that
// ShouldProcessEntry rejects. Both expand the constants in the name now, so a record holds the
// finished path.
std::uint32_t UninstallDeleteFlags(package::TDeleteType deleteType) {
  using namespace uninstlog;
  switch (deleteType) {
    case package::dtFiles:
      return rdUninstallDelete | rdDeleteFiles;
    case package::dtFilesAndDirectories:
      return rdUninstallDelete | rdDeleteFiles | rdDeleteSubdirs;
    case package::dtDirectoryIfEmpty:
      break;
  }
  // Only the directory itself is named here, so the record asks for no files or subdirectories to
  // be deleted.
  return rdUninstallDelete | rdIsDir;
}

}  // namespace

void RunInstallDeletes() {
  for (const package::TDeleteEntry& entry : package::InstallDeleteEntries) {
    if (!ShouldProcessEntry(entry)) continue;
    const std::string name = startup::ExpandConstant(entry.Name);
    switch (entry.DeleteType) {
      case package::dtFiles:
        // The three booleans follow the pattern of rdIsDir, rdDeleteFiles and rdDeleteSubdirs in
        // UninstallDeleteFlags.
        sysops::DelTree(name, false, true, false);
        break;
      case package::dtFilesAndDirectories:
        sysops::DelTree(name, false, true, true);
        break;
      case package::dtDirectoryIfEmpty:
        sysops::DelTree(name, true, false, false);
        break;
    }
  }
}

void LogUninstallDeleteEntries(TInstallRun& run) {
  for (auto entry = package::UninstallDeleteEntries.rbegin(); entry != package::UninstallDeleteEntries.rend();
       ++entry) {
    if (!ShouldProcessEntry(*entry)) continue;
    run.UninstLog.Add(uninstlog::utRemoveDirOrFiles, {startup::ExpandConstant(entry->Name)},
                      UninstallDeleteFlags(entry->DeleteType));
  }
}

}  // namespace install
