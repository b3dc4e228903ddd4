// "cvprefix init [DIR]": a fresh prefix where there is none.
#pragma once

#include <string>
#include <vector>

#include "Console.h"

namespace cvprefix {

// arguments: what follows "init". Returns the exit code; a prefix that
// cannot be made throws std::runtime_error with the text for the user.
int RunInitCommand(const std::vector<std::string>& arguments, Console& console);

}  // namespace cvprefix
