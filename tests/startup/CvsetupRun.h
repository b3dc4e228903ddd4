// Runs the cvsetup program of the build as a user's shell would on a machine
// without a window system: on a given prefix, with its arguments, standard
// input, and what it writes.
#pragma once

#include <string>
#include <vector>

#include "support/ProgramRun.h"

namespace startuptest {

// The program of the build ($CV_BUILD_DIR, which ctest sets); empty when it
// has not been built.
std::string CvsetupPath();

// program: the file to start (cvsetup itself, or a link to it); the prefix
// is a host directory, the user "tester", the locale C, and no screen.
cvtest::ProgramResult RunCvsetup(const std::string& program, const std::vector<std::string>& arguments,
                                 const std::string& prefix, const std::string& input = "");

}  // namespace startuptest
