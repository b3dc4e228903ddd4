// The writer of Wine's registry file format, byte for byte as Wine 8 saves a
// hive: the header, then the keys depth-first in folded-name order, each with
// its time, class, link flag and values, strings escaped and hex data wrapped
// exactly as Wine does.
#pragma once

#include <string>
#include <string_view>

#include "win/prefix/RegistryKey.h"

namespace win::prefix {

// rootLabel is the path after "All keys relative to " as it stands in the
// file ("REGISTRY\\\\Machine"); arch is "win64" or "win32".
std::string WriteRegistryFile(const RegistryKey& root, std::string_view rootLabel, std::string_view arch);

}  // namespace win::prefix
