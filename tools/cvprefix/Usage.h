// The help texts of cvprefix and of its reg operations.
#pragma once

#include <string>

namespace cvprefix {

std::string ToolUsage();
std::string InitUsage();
std::string RebootUsage();
// The operations of reg, and the help of each (operation in lower case).
std::string RegUsage();
std::string RegOperationUsage(const std::string& operation);

}  // namespace cvprefix
