// The package cvload runs: where its setup data and file data begin (the
// offset table at its end) and its name as a Windows path of the prefix.
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>

#include "package/PackageLayout.h"
#include "win/prefix/PrefixLayout.h"

namespace cvload {

// A package cvload cannot run; the text says why.
class EPackageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The offsets of the package's offset table. Raises EPackageError when the
// file cannot be read or has no sound table (not a single package file).
package::TPackageOffsets ReadPackageOffsets(const std::filesystem::path& package);

// The package's path as the engine on the prefix opens it (C:\..., or Z:\...
// outside drive_c), in UTF-8 as a command line argument. Raises
// EPackageError when no drive of the prefix holds the file or its name
// cannot be written in the prefix's ANSI code page.
std::string PackageWindowsPath(const win::prefix::PrefixLayout& prefix, const std::filesystem::path& package);

}  // namespace cvload
