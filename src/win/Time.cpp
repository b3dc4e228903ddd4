// FILETIME and SYSTEMTIME arithmetic (the proleptic Gregorian calendar from
// 1601, as Windows counts it) and the time calls of the host.
#include "win/Api.h"

namespace win {

namespace {

constexpr ULONGLONG TicksPerMillisecond = 10'000;
constexpr ULONGLONG TicksPerDay = 86'400'000ULL * TicksPerMillisecond;
// Days from 0000-03-01 to 1601-01-01 in the civil-from-days algorithm below.
constexpr LONGLONG DaysTo1601 = 584'694;

// Joins the halves by shifting, so neither the alignment of the struct nor the host's byte order
// matters.
ULONGLONG Ticks(const FILETIME& time) {
  return (static_cast<ULONGLONG>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

FILETIME FromTicks(ULONGLONG ticks) {
  return FILETIME{static_cast<DWORD>(ticks & 0xFFFFFFFFu), static_cast<DWORD>(ticks >> 32)};
}

// Counts days from 0000-03-01 in years that start in March, so the leap day comes last and one
// formula covers the month lengths. For 1601-01-01 the year becomes 1600, the era 4 and the day of
// the year 306, giving 4 * 146097 + 306 = 584694, which is DaysTo1601.
LONGLONG DaysFromCivil(LONGLONG year, unsigned month, unsigned day) {
  year -= month <= 2;
  LONGLONG era = (year >= 0 ? year : year - 399) / 400;
  unsigned yearOfEra = static_cast<unsigned>(year - era * 400);
  // With March as month 0 and February as 11, (153 * m + 2) / 5 is the number of days before month
  // m: 0, 31 and 61 for March, April and May.
  unsigned dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  unsigned dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + dayOfEra;
}

bool IsLeapYear(unsigned year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// month must be 1 to 12, since it indexes the table; SystemTimeToFileTime tests it before calling.
unsigned DaysInMonth(unsigned year, unsigned month) {
  static constexpr unsigned Days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeapYear(year) ? 29 : Days[month - 1];
}

}  // namespace

BOOL FileTimeToSystemTime(const FILETIME& fileTime, SYSTEMTIME& systemTime) {
  ULONGLONG ticks = Ticks(fileTime);
  // Times with the top bit set are refused before systemTime is touched.
  if (ticks >= 0x8000000000000000ULL) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  LONGLONG days = static_cast<LONGLONG>(ticks / TicksPerDay);
  // Ticks below a whole millisecond are cut off here, so converting back can give a slightly
  // earlier time.
  ULONGLONG milliseconds = (ticks % TicksPerDay) / TicksPerMillisecond;
  // 1601-01-01 was a Monday.
  systemTime.wDayOfWeek = static_cast<WORD>((days + 1) % 7);
  LONGLONG z = days + DaysTo1601;
  LONGLONG era = z / 146097;
  unsigned dayOfEra = static_cast<unsigned>(z - era * 146097);
  // The corrections take out the leap days before dividing by 365. The era's last day, 146096,
  // gives (146096 - 100 + 4 - 1) / 365 = 399, where a plain division would give 400.
  unsigned yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  unsigned dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  // Inverts the month formula of DaysFromCivil: day 306 gives month index 10, which is January,
  // and day 1.
  unsigned mp = (5 * dayOfYear + 2) / 153;
  unsigned day = dayOfYear - (153 * mp + 2) / 5 + 1;
  unsigned month = mp < 10 ? mp + 3 : mp - 9;
  LONGLONG year = static_cast<LONGLONG>(yearOfEra) + era * 400 + (month <= 2);
  systemTime.wYear = static_cast<WORD>(year);
  systemTime.wMonth = static_cast<WORD>(month);
  systemTime.wDay = static_cast<WORD>(day);
  systemTime.wHour = static_cast<WORD>(milliseconds / 3'600'000);
  systemTime.wMinute = static_cast<WORD>(milliseconds / 60'000 % 60);
  systemTime.wSecond = static_cast<WORD>(milliseconds / 1000 % 60);
  systemTime.wMilliseconds = static_cast<WORD>(milliseconds % 1000);
  return TRUE;
}

BOOL SystemTimeToFileTime(const SYSTEMTIME& systemTime, FILETIME& fileTime) {
  const SYSTEMTIME& t = systemTime;
  // The month is tested before DaysInMonth uses it as an index. wDayOfWeek is ignored, and on
  // failure fileTime stays as it was.
  if (t.wYear < 1601 || t.wYear > 30827 || t.wMonth < 1 || t.wMonth > 12 || t.wDay < 1 ||
      t.wDay > DaysInMonth(t.wYear, t.wMonth) || t.wHour > 23 || t.wMinute > 59 || t.wSecond > 59 ||
      t.wMilliseconds > 999) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  LONGLONG days = DaysFromCivil(t.wYear, t.wMonth, t.wDay) - DaysTo1601;
  ULONGLONG milliseconds = ((t.wHour * 60ULL + t.wMinute) * 60ULL + t.wSecond) * 1000ULL + t.wMilliseconds;
  fileTime = FromTicks(static_cast<ULONGLONG>(days) * TicksPerDay + milliseconds * TicksPerMillisecond);
  return TRUE;
}

LONG CompareFileTime(const FILETIME& first, const FILETIME& second) {
  ULONGLONG a = Ticks(first);
  ULONGLONG b = Ticks(second);
  return a < b ? -1 : a > b ? 1 : 0;
}

void GetSystemTimeAsFileTime(FILETIME& time) { CurrentHost().GetSystemTimeAsFileTime(time); }

void GetSystemTime(SYSTEMTIME& time) {
  FILETIME now;
  GetSystemTimeAsFileTime(now);
  FileTimeToSystemTime(now, time);
}

void GetLocalTime(SYSTEMTIME& time) {
  FILETIME now;
  FILETIME local;
  GetSystemTimeAsFileTime(now);
  // When the host cannot convert, the UTC time is given as local time.
  if (!FileTimeToLocalFileTime(now, local)) local = now;
  FileTimeToSystemTime(local, time);
}

BOOL FileTimeToLocalFileTime(const FILETIME& fileTime, FILETIME& localFileTime) {
  return CurrentHost().FileTimeToLocalFileTime(fileTime, localFileTime);
}

BOOL LocalFileTimeToFileTime(const FILETIME& localFileTime, FILETIME& fileTime) {
  return CurrentHost().LocalFileTimeToFileTime(localFileTime, fileTime);
}

DWORD GetTickCount() { return CurrentHost().GetTickCount(); }
void Sleep(DWORD milliseconds) { CurrentHost().Sleep(milliseconds); }

}  // namespace win
