// "cvprefix reg": query, add and delete, with the argument forms, messages
// and output layout of Wine's reg. Lines end in "\n" (Wine's reg writes
// "\r\n"; this is a Linux tool). Errors go to standard error, everything
// else to standard output.
#pragma once

#include <string>
#include <vector>

#include "Console.h"

namespace cvprefix {

// arguments: what follows "reg". Returns the exit code. Errors of the prefix
// itself are thrown as std::runtime_error for the caller to print.
int RunRegCommand(const std::vector<std::string>& arguments, Console& console);

}  // namespace cvprefix
