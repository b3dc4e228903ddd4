// The handle numbers of the prefix host's kernel objects: processes and
// their threads, and mutexes. The ranges of HandleRanges.h end below the
// predefined registry keys at 0x80000000; these lie above them, clear of the
// keys, the pseudo-handles at the top and INVALID_HANDLE_VALUE.
#pragma once

#include "win/Types.h"
#include "win/prefix/HandleRanges.h"

namespace win::prefix {

constexpr HANDLE FirstProcessHandle = 0x90000000u;
constexpr HANDLE LastProcessHandle = 0x97FFFFFCu;
constexpr HANDLE FirstMutexHandle = 0x98000000u;
constexpr HANDLE LastMutexHandle = 0x9FFFFFFCu;

// The next free number of a range, wrapping around at its end.
template <typename InUse>
HANDLE AllocateHandle(HANDLE& next, HANDLE first, HANDLE last, InUse inUse) {
  for (;;) {
    HANDLE handle = next;
    next = next >= last ? first : next + HandleStep;
    if (!inUse(handle)) return handle;
  }
}

}  // namespace win::prefix
