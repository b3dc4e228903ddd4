// The INI entries of the package: keys written (unless only missing ones
// are wanted) and the uninstall records the entry asks for.
#pragma once

#include "install/InstallRun.h"

namespace install {

void WriteIniEntries(TInstallRun& run);

}  // namespace install
