// FILETIME (100 ns since 1601-01-01 UTC) <-> host timestamps, at full precision.
#pragma once

#include <time.h>

#include "win/Types.h"

namespace win::prefix {

FILETIME ToFileTime(const timespec& time);
// Times before 1970 are negative on the host; times the host cannot hold are clamped.
timespec ToTimespec(const FILETIME& time);
// A null pointer, zero or all ones: SetFileTime leaves that time as it is.
bool LeavesTimeAlone(const FILETIME* time);

}  // namespace win::prefix
