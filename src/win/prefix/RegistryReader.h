// The reader of Wine's registry file format ("WINE REGISTRY Version 2"). It
// accepts everything Wine writes and what Wine's own loader tolerates in files
// edited by hand (CRLF, upper-case hex, spaces after commas, raw UTF-8, keys
// and values in any order), but reports anything it cannot read exactly,
// naming the file and the line, instead of loading a hive that is not the one
// on disk.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "win/prefix/RegistryKey.h"

namespace win::prefix {

struct RegistryFileOptions {
  std::string FileName;       // for messages
  RegistryTime LoadTime = 0;  // the time of keys the file gives none
  // The architecture of the prefix; a file stamped with another is refused.
  std::optional<std::string> ExpectedArch;
};

// Fills root (which must be empty) from text and returns the file's #arch, if
// any. Throws ERegistryError for a damaged file.
std::optional<std::string> ReadRegistryFile(std::string_view text, RegistryKey& root,
                                            const RegistryFileOptions& options);

}  // namespace win::prefix
