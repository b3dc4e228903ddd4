// Small path and string routines used all over the engine and offered to the
// package's script under the same names, so their behaviour at the edges is
// part of the script interface. Strings are ANSI; the scans that could mistake
// the trail byte of a double-byte character for "\" step over it.
#pragma once

#include <string>

namespace sysops {

// S plus "\" unless S is empty or its last character already is one.
std::string AddBackslash(const std::string& s);
// S without one trailing "\".
std::string RemoveBackslash(const std::string& s);
// Like RemoveBackslash, but a single "\" and a drive root ("C:\") keep it.
std::string RemoveBackslashUnlessRoot(const std::string& s);
// S trimmed; then enclosed in quotation marks if it holds a blank and is not
// already both begun and ended by one.
std::string AddQuotes(const std::string& s);
// S without all leading and then all trailing quotation marks.
std::string RemoveQuotes(const std::string& s);
// S plus "." when S is not empty and its last character's code is above ".".
std::string AddPeriod(const std::string& s);
// Replaces every occurrence of fromStr, left to right; inserted text is not
// searched again. An empty fromStr changes nothing.
void StringChange(std::string& s, const std::string& fromStr, const std::string& toStr);
// Decodes every "%" with two hexadecimal digits; false (s partly decoded)
// at the first "%" that has no two hexadecimal digits after it.
bool ConvertPercentStr(std::string& s);
// S without its "&" characters.
std::string StripAmpersands(const std::string& s);
// True when any byte of S is a lead byte of the system's code page.
bool ContainsDBCSLeadByte(const std::string& s);

// GetShortPathName; longName itself when that fails.
std::string GetShortName(const std::string& longName);
// The Windows and system directories, asked anew on every call.
std::string GetWinDir();
std::string GetSystemDir();
// The user's temporary directory (TMP, TEMP, on the NT family USERPROFILE,
// else the Windows directory), as a full path ending with "\".
std::string GetTempDir();

}  // namespace sysops
