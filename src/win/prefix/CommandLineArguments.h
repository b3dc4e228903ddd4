// A Windows command line split into arguments by the rules of
// CommandLineToArgvW, which every Windows program's start-up code follows:
// the program name ends at the first blank or is quoted without escapes;
// in the arguments, 2n backslashes before a quotation mark give n
// backslashes and a quote that opens or closes, 2n+1 give n and a literal
// quotation mark, and inside quotes "" is a literal quotation mark.
#pragma once

#include <string>
#include <vector>

namespace win::prefix {

std::vector<std::string> CommandLineToArgv(const std::string& commandLine);

}  // namespace win::prefix
