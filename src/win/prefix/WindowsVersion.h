// The Windows family and version a prefix reports, decided the way Wine
// decides it when a program starts.
#pragma once

#include "win/Host.h"
#include "win/prefix/KeyValuesLookup.h"

namespace win::prefix {

// In order: the Version name in HKCU\Software\Wine ("winxp", "win98", ...;
// a name Wine does not know counts as none), else the NT CurrentVersion
// values of HKLM, else Windows 7 SP1, Wine's default.
OSVERSIONINFOEX DecideWindowsVersion(const KeyValuesLookup& registry);

}  // namespace win::prefix
