/*
 * Converts by shifting the 1601 epoch to 1970 and scaling between 100 ns ticks and nanoseconds.
 */
#include "win/prefix/FileTimes.h"

namespace win::prefix {

namespace {

constexpr LONGLONG TicksPerSecond = 10'000'000;
constexpr LONGLONG SecondsFrom1601To1970 = 11'644'473'600LL;

}  // namespace

FILETIME ToFileTime(const timespec& time) {
  LONGLONG seconds = static_cast<LONGLONG>(time.tv_sec) + SecondsFrom1601To1970;
  // A host time before 1601 becomes the zero FILETIME, the value LeavesTimeAlone takes as no
  // change.
  if (seconds < 0) return FILETIME{};
  ULONGLONG ticks = static_cast<ULONGLONG>(seconds) * TicksPerSecond + static_cast<ULONGLONG>(time.tv_nsec / 100);
  return FILETIME{static_cast<DWORD>(ticks & 0xFFFFFFFFu), static_cast<DWORD>(ticks >> 32)};
}

timespec ToTimespec(const FILETIME& time) {
  ULONGLONG ticks = (static_cast<ULONGLONG>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
  if (ticks > 0x7FFFFFFFFFFFFFFFULL) ticks = 0x7FFFFFFFFFFFFFFFULL;
  timespec result{};
  // The remainder is never negative, so times before 1970 round down in tv_sec: one tick before
  // 1970 gives tv_sec -1 and tv_nsec 999999900.
  result.tv_sec = static_cast<time_t>(static_cast<LONGLONG>(ticks / TicksPerSecond) - SecondsFrom1601To1970);
  result.tv_nsec = static_cast<long>(ticks % TicksPerSecond) * 100;
  return result;
}

bool LeavesTimeAlone(const FILETIME* time) {
  return !time || (time->dwLowDateTime == 0 && time->dwHighDateTime == 0) ||
         (time->dwLowDateTime == 0xFFFFFFFFu && time->dwHighDateTime == 0xFFFFFFFFu);
}

}  // namespace win::prefix
