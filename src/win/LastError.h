// The calling thread's last error, as GetLastError and SetLastError keep it.
#pragma once

#include "win/Types.h"

namespace win {

DWORD GetLastError();
void SetLastError(DWORD code);

}  // namespace win
