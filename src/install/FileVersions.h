// The version numbers of a file on the machine: its version resource, or,
// where the system finds none, the version data of a 32-bit driver in the
// linear-executable form (which the NT family's version functions do not
// read).
#pragma once

#include <string>

#include "win/Types.h"

namespace install {

// dwFileVersionMS and dwFileVersionLS of the file's fixed file information;
// false when the file has none or cannot be read.
bool GetVersionNumbers(const std::string& fileName, win::DWORD& versionMS, win::DWORD& versionLS);

}  // namespace install
