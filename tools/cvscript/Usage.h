// The help text of cvscript.
#pragma once

#include <string>

namespace cvscript {

std::string ToolUsage();

}  // namespace cvscript
