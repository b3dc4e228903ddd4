// Where Wine's loader is on this host, for running Windows programs.
#pragma once

#include <optional>
#include <string>

namespace win::prefix {

// The program named by $WINE when it is set (the variable Wine's helper
// scripts use; a name that is no executable file means "no Wine"), else
// "wine" or "wine64" in the host's PATH, else Debian's /usr/lib/wine/wine64.
std::optional<std::string> FindWineLoader();

}  // namespace win::prefix
