// The Windows command line of a program started from the host: its
// arguments (argv, UTF-8) joined as the engine's own tokenizer reads them
// back: each one in quotation marks when it holds a blank (any character up
// to the space), converted to the ANSI code page.
#pragma once

#include <string>
#include <vector>

#include "win/prefix/CodePage.h"

namespace win::prefix {

// arguments[0] is the program, always quoted. An empty argument cannot be passed (the
// tokenizer has no empty parameter) and is left out; quotation marks inside
// an argument cannot be passed either and are dropped.
std::string WindowsCommandLine(const std::vector<std::string>& arguments, const CodePage& codePage);

}  // namespace win::prefix
