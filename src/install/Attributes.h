// The attributes an entry asks for, added to what a file or directory has.
#pragma once

#include <string>

#include "win/Types.h"

namespace install {

// New attributes := the current ones without FILE_ATTRIBUTE_NORMAL, or-ed
// with attribs; nothing for 0 or a missing file or directory.
void ApplyAttributes(const std::string& fileName, win::DWORD attribs);

}  // namespace install
