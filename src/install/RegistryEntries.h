// The registry entries of the package: keys and values deleted, created
// and written with every value type and option, and the uninstall records
// each entry asks for. An error offers Abort, Retry and Ignore; NoError
// entries fail silently.
#pragma once

#include "install/InstallRun.h"

namespace install {

void WriteRegistryEntries(TInstallRun& run);

}  // namespace install
