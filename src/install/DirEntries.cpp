// Creating the directories of the package, with their attributes and
// access grants.
#include "install/DirEntries.h"

#include "install/Attributes.h"
#include "install/EnsureDirectory.h"
#include "install/WizardChoices.h"
#include "package/SetupData.h"
#include "startup/Constants.h"
#include "startup/RunState.h"
#include "sysops/PathHelpers.h"
#include "sysops/Permissions.h"

namespace install {

// Makes the application directory first, without flags, so that it is logged only if this run
// creates it. Each directory entry that applies then has its options turned into EnsureDirectory
// flags, and its directory is made before attributes and access grants are put on it.
// EnsureDirectory's result is not looked at, so a directory that was already there gets them too.
void CreateDirEntries(TInstallRun& run) {
  EnsureDirectory(run, startup::WizardDirValue, 0);
  for (const package::TDirEntry& entry : package::DirEntries) {
    if (!ShouldProcessEntry(entry)) continue;
    TEnsureDirectoryFlags flags = 0;
    if (entry.Options.Contains(package::diKeepOnUninstall)) flags |= edNoLog;
    if (entry.Options.Contains(package::diRemoveAtEnd)) flags |= edRemoveAtEnd;
    if (entry.Options.Contains(package::diAlwaysRemove)) flags |= edLogIfExisted;
    const std::string dir = sysops::RemoveBackslash(startup::ExpandConstant(entry.DirName));
    EnsureDirectory(run, dir, flags);
    ApplyAttributes(dir, entry.Attribs);
    if (!sysops::ParsePermissions(entry.Permissions).empty()) sysops::GrantFileAccess(dir, entry.Permissions);
  }
}

}  // namespace install
