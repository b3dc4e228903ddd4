// Whether a program that marks itself with a named mutex is running.
#pragma once

#include <string>

namespace sysops {

// True when any of the comma-separated names (blanks around them trimmed,
// empty ones skipped) names an existing mutex.
bool CheckForMutexes(const std::string& mutexes);

}  // namespace sysops
