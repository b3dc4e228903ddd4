// A package with one or more entries of every kind, each logged so that a
// rollback takes it back: the scenario and rollback tests install it.
#pragma once

#include <string>

#include "InstallScenario.h"
#include "packbuild/PackageDefinition.h"

namespace installtest {

inline const std::string ReadmeText = "Read me first.\r\n";
inline const std::string ToolBytes = std::string("MZ tool\0\x01\x02", 10);

// AppId "Rollback Test"; the sources are written into the scenario's
// source directory.
packbuild::TPackageDefinition RepresentativePackage(const TInstallScenario& scenario);

// What a run of the package finds already there in the rollback tests: the
// application directory with a file of the user, a value under the
// application's registry key, and a shared file counted once.
void PrepareExistingState(TInstallScenario& scenario);

}  // namespace installtest

namespace install {
// "Software\...\Uninstall\" + key name + "_cv1".
std::string UninstallKeyPathFor(const std::string& uninstallKeyName);
}  // namespace install
