/*
 * Converts FILETIME to SYSTEMTIME and back, and compares two FILETIMEs. The calendar cases are
 * given as Unix seconds, which a helper turns into FILETIMEs, and each must survive the round trip
 * unchanged.
 */
#include <gtest/gtest.h>

#include "win/Api.h"

namespace {

win::FILETIME FromUnixSeconds(long long seconds) {
  // FILETIME counts 100 ns ticks from 1601, which is 11644473600 seconds before the Unix epoch.
  // The sum is unsigned, so a negative input wraps back into range: -11644473600 gives 0 ticks.
  unsigned long long ticks = (seconds + 11644473600ULL) * 10000000ULL;
  return {static_cast<win::DWORD>(ticks & 0xFFFFFFFFu), static_cast<win::DWORD>(ticks >> 32)};
}

struct CalendarCase {
  long long UnixSeconds;
  win::SYSTEMTIME Expected;
};

TEST(Time, FileTimeToSystemTimeFollowsTheCalendar) {
  const CalendarCase cases[] = {
      {-11644473600LL, {1601, 1, 1, 1, 0, 0, 0, 0}},        // the epoch of FILETIME, a Monday
      {0, {1970, 1, 4, 1, 0, 0, 0, 0}},                     // Thursday
      {951782400, {2000, 2, 2, 29, 0, 0, 0, 0}},            // leap day of a century leap year
      {1797592232, {2026, 12, 5, 18, 11, 10, 32, 0}},       // a Friday
      {4107542399LL, {2100, 2, 0, 28, 23, 59, 59, 0}},      // 2100 is no leap year
  };
  for (const CalendarCase& c : cases) {
    win::SYSTEMTIME t;
    ASSERT_TRUE(win::FileTimeToSystemTime(FromUnixSeconds(c.UnixSeconds), t));
    EXPECT_EQ(t, c.Expected) << c.UnixSeconds;
    win::FILETIME back;
    ASSERT_TRUE(win::SystemTimeToFileTime(t, back));
    EXPECT_EQ(back, FromUnixSeconds(c.UnixSeconds)) << c.UnixSeconds;
  }
}

TEST(Time, SystemTimeToFileTimeRejectsInvalidDates) {
  // Each entry breaks one limit: a year before 1601, 29 February 2001, month 13, 31 April, hour 24
  // and millisecond 1000.
  const win::SYSTEMTIME invalid[] = {
      {1600, 12, 0, 31, 0, 0, 0, 0}, {2001, 2, 0, 29, 0, 0, 0, 0}, {2000, 13, 0, 1, 0, 0, 0, 0},
      {2000, 4, 0, 31, 0, 0, 0, 0},  {2000, 1, 0, 1, 24, 0, 0, 0}, {2000, 1, 0, 1, 0, 0, 0, 1000},
  };
  for (const win::SYSTEMTIME& t : invalid) {
    win::FILETIME result;
    EXPECT_FALSE(win::SystemTimeToFileTime(t, result)) << t.wYear << "-" << t.wMonth << "-" << t.wDay;
    EXPECT_EQ(win::GetLastError(), win::ERROR_INVALID_PARAMETER);
  }
}

TEST(Time, CompareFileTimeOrdersBothWords) {
  // The low word comes first, so {5, 1} is the earlier time: its high word is smaller.
  EXPECT_EQ(win::CompareFileTime({5, 1}, {4, 2}), -1);
  EXPECT_EQ(win::CompareFileTime({4, 2}, {5, 1}), 1);
  EXPECT_EQ(win::CompareFileTime({7, 3}, {7, 3}), 0);
}

}  // namespace
