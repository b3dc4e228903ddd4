// How "reg query" shows a value, in the layout of Wine's reg:
// "    name    REG_TYPE    data". Text is in the ANSI code page, as the
// registry API gives it.
#pragma once

#include <string>
#include <vector>

#include "win/Types.h"

namespace cvprefix {

// REG_SZ, ...; a type without a name shows as its number ("0x100000").
std::string RegTypeName(win::DWORD type);

// Strings up to their first NUL; REG_MULTI_SZ with "\0" between the strings;
// REG_DWORD and REG_QWORD as "0x" and lower-case hex; everything else (and a
// number of the wrong size) as a run of upper-case hex digit pairs.
std::string FormatRegData(win::DWORD type, const std::vector<win::BYTE>& data);

// How reg names a value: "(Default)" for the empty name.
std::string DisplayValueName(const std::string& name);

// One value line with its line break; an empty name is "(Default)".
std::string FormatRegValueLine(const std::string& name, win::DWORD type, const std::vector<win::BYTE>& data);

// The line for a default value that does not exist.
std::string FormatDefaultNotSetLine();

}  // namespace cvprefix
