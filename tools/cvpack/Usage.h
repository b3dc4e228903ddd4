// The help texts of cvpack.
#pragma once

#include <string>

namespace cvpack {

std::string ToolUsage();
std::string InspectUsage();

}  // namespace cvpack
