// What "reg add" stores: the type named by /t and the bytes made of /d, by
// the rules of Wine's reg (decimal or 0x numbers, hex digit runs, \0 or /s
// between the strings of a REG_MULTI_SZ).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "win/Types.h"
#include "win/prefix/CodePage.h"

namespace cvprefix {

// REG_SZ, REG_DWORD, ... in any case; nullopt for a name reg does not take.
std::optional<win::DWORD> RegTypeFromName(const std::string& name);

// The data for RegSetValueExA. `data` and `separator` are in the ANSI code
// page; a string type ends in its terminator, REG_NONE holds the text in
// UTF-16 as Wine's reg stores it. Throws ERegError with reg's message for
// data the type cannot take.
std::vector<win::BYTE> ParseRegData(win::DWORD type, const std::optional<std::string>& data,
                                    const std::optional<char>& separator, const win::prefix::CodePage& codePage);

}  // namespace cvprefix
