// The two delete lists of the package: install-delete entries, carried out
// before anything is installed (and never undone), and uninstall-delete
// entries, only logged for the uninstaller.
#pragma once

#include "install/InstallRun.h"

namespace install {

void RunInstallDeletes();
// Logged from the last entry to the first, so that the uninstaller (newest
// first) carries them out in the order of the entries.
void LogUninstallDeleteEntries(TInstallRun& run);

}  // namespace install
