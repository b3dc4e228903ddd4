// Path and string routines over the Windows API: trailing backslashes found
// with the system's double-byte aware steps, quoting, percent decoding and
// the Windows, system and temporary directories.
#include "sysops/PathHelpers.h"

#include <algorithm>
#include <optional>

#include "sysops/EnvironmentHelpers.h"
#include "sysops/FileHelpers.h"
#include "sysops/GrowingBuffer.h"
#include "sysops/Rights.h"
#include "win/Api.h"

namespace sysops {

namespace {

// Control characters count as blanks too. Without the cast, bytes from 0x80 up would be negative
// where char is signed and would be trimmed as well.
bool IsBlank(char c) { return static_cast<unsigned char>(c) <= ' '; }

// NOTE: the trail byte of a double-byte character may be 0x5C, so the last
// character has to be found by stepping, not by looking at the last byte.
bool EndsWithBackslash(const std::string& s) {
  if (s.empty()) return false;
  std::size_t last = win::CharPrev(s, s.size());
  // When the string ends in a double-byte character, CharPrev lands on its lead byte at size - 2,
  // so the first test fails and a trail byte of 0x5C is not taken for a backslash.
  return last == s.size() - 1 && s[last] == '\\';
}

int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string FullPath(const std::string& path) {
  std::optional<std::string> full = CallWithGrowingBuffer(
      win::MAX_PATH, [&](char* buffer, win::DWORD size) { return win::GetFullPathName(path, size, buffer); });
  // If no full path can be had, the path is returned as it was given.
  return full ? *full : path;
}

}  // namespace

std::string AddBackslash(const std::string& s) {
  if (s.empty() || EndsWithBackslash(s)) return s;
  return s + '\\';
}

std::string RemoveBackslash(const std::string& s) {
  if (!EndsWithBackslash(s)) return s;
  return s.substr(0, s.size() - 1);
}

std::string RemoveBackslashUnlessRoot(const std::string& s) {
  if (s.size() < 2 || !EndsWithBackslash(s)) return s;
  std::size_t before = win::CharPrev(s, s.size() - 1);
  // For "C:\" the character before the backslash is ":" at index 1, so the root stays whole;
  // "C:\dir\" becomes "C:\dir". A lone "\" has already been returned by the size test.
  if (s[before] == ':') return s;
  return s.substr(0, s.size() - 1);
}

std::string AddQuotes(const std::string& s) {
  auto first = std::find_if_not(s.begin(), s.end(), IsBlank);
  // The backward search ends at first, so a string of nothing but blanks gives an empty range
  // instead of a reversed one.
  auto last = std::find_if_not(s.rbegin(), std::make_reverse_iterator(first), IsBlank).base();
  std::string result(first, last);
  bool quoted = !result.empty() && result.front() == '"' && result.back() == '"';
  if (result.find(' ') != std::string::npos && !quoted) result = '"' + result + '"';
  return result;
}

std::string RemoveQuotes(const std::string& s) {
  std::size_t first = s.find_first_not_of('"');
  // Nothing but quotation marks, or nothing at all, gives an empty string. Past this test last is
  // at least first; marks inside the text are kept.
  if (first == std::string::npos) return std::string();
  std::size_t last = s.find_last_not_of('"');
  return s.substr(first, last - first + 1);
}

std::string AddPeriod(const std::string& s) {
  // Besides ".", characters with lower codes such as "!", ")" and the space also prevent the
  // period, while "?" does not. The cast makes bytes from 0x80 up count as above ".".
  if (s.empty() || static_cast<unsigned char>(s.back()) <= '.') return s;
  return s + '.';
}

void StringChange(std::string& s, const std::string& fromStr, const std::string& toStr) {
  if (fromStr.empty()) return;
  std::size_t at = 0;
  while (at < s.size() && s.size() - at >= fromStr.size()) {
    if (s.compare(at, fromStr.size(), fromStr) == 0) {
      s.replace(at, fromStr.size(), toStr);
      // Skipping the inserted text keeps the loop finite when toStr contains fromStr, as in
      // replacing "a" with "aa".
      at += toStr.size();
    } else {
      // Stepping by whole characters keeps a match from starting at the trail byte of a
      // double-byte character.
      at = win::CharNext(s, at);
    }
  }
}

bool ConvertPercentStr(std::string& s) {
  for (std::size_t at = 0; at < s.size(); ++at) {
    if (s[at] != '%') continue;
    // Two more characters must follow the "%", which also keeps the reads at + 1 and + 2 inside
    // the string.
    if (s.size() - at < 3) return false;
    int high = HexDigitValue(s[at + 1]);
    int low = HexDigitValue(s[at + 2]);
    if (high < 0 || low < 0) return false;
    // The three characters shrink to one and the loop then steps past it, so a decoded "%" does
    // not start another escape: "%2541" becomes "%41", not "A".
    s.replace(at, 3, 1, static_cast<char>(high * 16 + low));
  }
  return true;
}

std::string StripAmpersands(const std::string& s) {
  std::string result;
  result.reserve(s.size());
  for (std::size_t at = 0; at < s.size();) {
    std::size_t next = win::CharNext(s, at);
    if (s[at] != '&') result.append(s, at, next - at);
    at = next;
  }
  return result;
}

bool ContainsDBCSLeadByte(const std::string& s) {
  return std::any_of(s.begin(), s.end(), [](char c) { return win::IsDBCSLeadByte(static_cast<win::BYTE>(c)); });
}

std::string GetShortName(const std::string& longName) {
  std::optional<std::string> shortName = CallWithGrowingBuffer(
      win::MAX_PATH, [&](char* buffer, win::DWORD size) { return win::GetShortPathName(longName, buffer, size); });
  return shortName ? *shortName : longName;
}

// NOTE: a directory too long for 260 characters is asked for again with the
// size reported, rather than read past the end of the buffer.
std::string GetWinDir() {
  return CallWithGrowingBuffer(win::MAX_PATH, win::GetWindowsDirectory).value_or(std::string());
}

std::string GetSystemDir() {
  return CallWithGrowingBuffer(win::MAX_PATH, win::GetSystemDirectory).value_or(std::string());
}

std::string GetTempDir() {
  auto usable = [](const std::string& dir) { return !dir.empty() && DirExists(dir); };
  std::string dir = GetEnv("TMP");
  if (!usable(dir)) dir = GetEnv("TEMP");
  if (!usable(dir)) {
    // Outside the NT family the empty string fails the usable test, which leads straight to the
    // Windows directory.
    dir = UsingWinNT() ? GetEnv("USERPROFILE") : std::string();
    if (!usable(dir)) dir = GetWinDir();
  }
  // A relative TMP or TEMP is made absolute first; the backslash is added last, to the final form
  // of the path.
  return AddBackslash(FullPath(dir));
}

}  // namespace sysops
