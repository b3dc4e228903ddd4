// The engine's own split of its command line (GetCommandLine), not the run
// time library's: a parameter may be quoted as a whole or only in its value
// ("/DIR=\"C:\My App\"" and "\"/DIR=C:\My App\"" are the same), quotation
// marks are never part of a parameter, and no parameter is longer than 4096
// characters.
#pragma once

#include <string>
#include <vector>

namespace startup {

constexpr std::size_t MaxParameterLength = 4096;

// Every parameter of a command line tail (the text after the program name),
// in order.
std::vector<std::string> SplitParameters(const std::string& tail);

// The number of parameters after the program name.
int CommandLineParamCount();
// Parameter index: 0 is the engine's own file (GetModuleFileName, at most
// 260 characters); an index past the last gives an empty string.
std::string CommandLineParam(int index);

}  // namespace startup
