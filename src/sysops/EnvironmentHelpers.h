// The process environment and the command line as the engine and the
// package's script read them.
#pragma once

#include <string>

namespace sysops {

// The value of the environment variable; empty when it does not exist.
std::string GetEnv(const std::string& name);
// The command line after the program name: the name ends at the first blank
// outside quotation marks, and the blanks after it are skipped.
std::string GetCmdTail();

}  // namespace sysops
