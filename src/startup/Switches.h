// The loader's arguments and the user's switches, read from the command
// line into the run state.
#pragma once

#include <string>

#include "win/Types.h"

namespace startup {

// "/SL4" with its four values when there are at least five parameters,
// else the engine's own file as the setup program; then every switch from
// FirstSwitchIndex on (case-insensitive, first match of the table wins, a
// later parameter overwrites an earlier value, anything else is ignored).
// Raises ESetupError for a loader argument or "/DEBUGWND=" value that is no
// number.
void ParseCommandLine();

// A decimal number as the loader passes it: an optional sign and digits,
// within 32 bits. Raises ESetupError otherwise.
win::DWORD ParseNumberArgument(const std::string& text);

}  // namespace startup
