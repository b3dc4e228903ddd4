// Whether a version requirement pair admits the running Windows: the test
// that drops entries for other versions while the setup data is read, and
// that start-up applies to the header's pair.
#pragma once

#include <cstdint>

#include "package/VersionRequirement.h"

namespace package {

// The running Windows, packed as the requirements are.
struct TWindowsVersion {
  std::uint32_t Version = 0;        // (major << 24) | (minor << 16) | (build & 0xFFFF)
  std::uint16_t NTServicePack = 0;  // NT family only: (major << 8) | minor
  bool IsNT = false;
};

// What win::GetVersionEx reports, with the service pack of NT 4 taken from
// the registry as that version keeps it. A failed query leaves zeros.
TWindowsVersion GetWindowsVersion();

// The values are the integers that scripts receive.
enum TInstallOnThisVersionResult : int {
  irInstall = 0,
  irNotOnThisPlatform = 1,
  irVersionTooLow = 2,
  irVersionTooHigh = 3,
};

TInstallOnThisVersionResult InstallOnThisVersion(const TVersionRequirement& minVersion,
                                                 const TVersionRequirement& onlyBelowVersion,
                                                 const TWindowsVersion& running);

}  // namespace package
