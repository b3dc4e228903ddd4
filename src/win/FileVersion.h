// The version resource of a file on the machine: GetFileVersionInfoSize,
// GetFileVersionInfo and the "\" query of VerQueryValue, over the reader of
// VersionResource.h. A name without a path is looked for where Windows looks
// for a library.
#pragma once

#include <string>

#include "win/Types.h"
#include "win/VersionResource.h"

namespace win {

// The size of the file's version resource; 0 with the last error set when
// the file is missing, unreadable, or has no version resource.
DWORD GetFileVersionInfoSize(const std::string& fileName);
// The version resource (the VS_VERSIONINFO block) of the file.
BOOL GetFileVersionInfo(const std::string& fileName, std::string& versionInfo);
// subBlock "\" only: the fixed file information of a version resource.
// FALSE for any other sub-block and for a block without it.
BOOL VerQueryValue(const std::string& versionInfo, const std::string& subBlock, VS_FIXEDFILEINFO& fixedFileInfo);

}  // namespace win
