// The Win32 error code for a host errno, as the file calls report it.
#pragma once

#include "win/Types.h"

namespace win::prefix {

DWORD Win32ErrorFromErrno(int error);
// Sets the thread's last error from errno and returns FALSE.
BOOL FailFromErrno();
// Sets the thread's last error and returns FALSE.
BOOL Fail(DWORD error);

}  // namespace win::prefix
