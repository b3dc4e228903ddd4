// The two things cvpack does: build a package from a manifest, and print
// what a package holds.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace cvpack {

// The arguments after the program name; the exit code.
int RunBuildCommand(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);
// The arguments after "inspect"; the exit code.
int RunInspectCommand(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);

}  // namespace cvpack
