// Runs a program as a child process, the way a user's shell would: its own
// standard input, output and error, an environment with some variables
// changed, and its exit code.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace cvtest {

struct ProgramResult {
  int ExitCode = -1;  // 128 + signal number when a signal ended it
  std::string Out;
  std::string Err;
};

// A variable without a value is removed from the environment.
using EnvironmentChanges = std::vector<std::pair<std::string, std::optional<std::string>>>;

// argv[0] is looked up in PATH when it has no '/'. Throws std::runtime_error
// when the program cannot be started.
ProgramResult RunProgram(const std::vector<std::string>& argv, const EnvironmentChanges& environment = {},
                         const std::string& input = "");

// The cvprefix binary of the build ($CV_BUILD_DIR, which ctest sets).
std::string CvprefixPath();

// cvprefix with WINEPREFIX set to prefix.
ProgramResult RunCvprefix(const std::vector<std::string>& arguments, const std::string& prefix,
                          const std::string& input = "");

}  // namespace cvtest
