// The last error lives per thread, so that a helper thread cannot change what
// the engine's GUI thread reads after a failed call.
#include "win/LastError.h"

namespace win {

namespace {
thread_local DWORD LastErrorOfThread = 0;
}

DWORD GetLastError() { return LastErrorOfThread; }

void SetLastError(DWORD code) { LastErrorOfThread = code; }

}  // namespace win
