// The package manifest: a TOML file that describes a package in readable
// names (docs/manifest.md), read into the definition the package writer
// takes. Reading checks everything it can before anything is written: every
// key is known, every value has its type and range, every name an entry
// refers to exists, every source file is there.
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string_view>

#include "packbuild/PackageDefinition.h"

namespace packbuild {

// "FILE:LINE: key 'SECTION.KEY': what is wrong"; a TOML syntax error gives
// "FILE:LINE: " and toml++'s description.
class EManifestError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

TPackageDefinition LoadManifest(const std::filesystem::path& file);

// The manifest text of `file`, whose directory relative paths start from.
TPackageDefinition ParseManifest(std::string_view text, const std::filesystem::path& file);

}  // namespace packbuild
