// What the package keeps of a source file besides its bytes: its time stamp
// and the version of its version resource.
#pragma once

#include <filesystem>
#include <optional>

#include "win/Types.h"
#include "win/VersionResource.h"

namespace packbuild {

// The file's last write time as a FILETIME in UTC, at the host's precision
// (the package stores it with the TimeIsUTC flag). Raises EPackageWriteError
// when the file cannot be asked.
win::FILETIME SourceFileTime(const std::filesystem::path& file);

// The fixed file information of the file's version resource; nullopt for a
// file without one. Raises EPackageWriteError when the file cannot be read.
std::optional<win::VS_FIXEDFILEINFO> SourceFileVersion(const std::filesystem::path& file);

}  // namespace packbuild
