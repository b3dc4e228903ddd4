// A Windows version as the messages show it ("5.01.2600 Service Pack 1"),
// and the version check of an entry against the running Windows.
#pragma once

#include <cstdint>
#include <string>

#include "package/InstallOnThisVersion.h"
#include "package/VersionRequirement.h"

namespace startup {

// version packed (major << 24) | (minor << 16) | build; servicePack
// (major << 8) | minor. A minor that is a multiple of ten is shown with one
// digit (4.10 is "4.1"), any other with two ("5.01").
std::string VersionText(std::uint32_t version, std::uint16_t servicePack);

// The running Windows as start-up read it (WindowsVersion, NTServicePack, IsNT).
package::TWindowsVersion RunningWindows();
// InstallOnThisVersion against RunningWindows().
package::TInstallOnThisVersionResult InstallOnThisVersion(const package::TVersionRequirement& minVersion,
                                                          const package::TVersionRequirement& onlyBelowVersion);
// Reads the running Windows into WindowsVersion, NTServicePack, IsNT and
// IsWindows4OrLater.
void ReadWindowsVersion();

}  // namespace startup
