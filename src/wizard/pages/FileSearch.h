// The files a pattern matches, walked with FindFirstFile and FindNextFile;
// the search handle is closed when the walk goes out of scope.
#pragma once

#include <functional>
#include <string>

#include "win/Host.h"

namespace wizard {

// Calls back with every match of pattern ("." and ".." included, as the
// system lists them); nothing when the pattern matches nothing.
void ForEachMatch(const std::string& pattern, const std::function<void(const win::WIN32_FIND_DATA& found)>& callback);

}  // namespace wizard
