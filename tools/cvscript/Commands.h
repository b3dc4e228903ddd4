// The three things cvscript does: run a script, compile it to a file, and
// list compiled code.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace cvscript {

enum ExitCode { ExitSuccess = 0, ExitFailure = 1, ExitCompileError = 2, ExitUsage = 3 };

// Each takes the arguments after its command name and returns the exit code.
int RunRunCommand(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);
int RunCompileCommand(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);
int RunDisCommand(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);

}  // namespace cvscript
