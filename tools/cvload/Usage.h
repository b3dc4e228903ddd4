// The help text of cvload.
#pragma once

#include <string>

namespace cvload {

std::string Usage();

}  // namespace cvload
