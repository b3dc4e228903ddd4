// The last-write time of a file, as the version and time rules of the file
// installation compare it.
#pragma once

#include <string>

#include "win/Types.h"

namespace install {

// True with the last-write time when fileName names something that is not a
// directory; otherwise false and a zero time.
bool ReadFileTime(const std::string& fileName, win::FILETIME& time);

}  // namespace install
