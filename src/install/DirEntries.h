// The application directory and the directory entries of the package.
#pragma once

#include "install/InstallRun.h"

namespace install {

void CreateDirEntries(TInstallRun& run);

}  // namespace install
