// "cvprefix reboot": what a restart of the prefix does, without starting
// Wine: the restart-time file operations and the RunOnce programs.
#pragma once

#include <string>
#include <vector>

#include "Console.h"

namespace cvprefix {

// arguments: what follows "reboot". Returns the exit code; a prefix that
// cannot be used throws std::runtime_error with the text for the user.
int RunRebootCommand(const std::vector<std::string>& arguments, Console& console);

}  // namespace cvprefix
