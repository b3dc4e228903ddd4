// The Windows version requirement that the setup header and most entries
// carry twice: as a minimum and as an upper limit.
#pragma once

#include <cstdint>

namespace package {

// Versions are packed (major << 24) | (minor << 16) | build; service packs
// (major << 8) | minor. In a minimum a zero version means "does not run on
// that family", in an upper limit "no limit".
struct TVersionRequirement {
  std::uint32_t WinVersion = 0;  // Windows 95, 98 and Me
  std::uint32_t NTVersion = 0;
  std::uint16_t NTServicePack = 0;

  friend bool operator==(const TVersionRequirement&, const TVersionRequirement&) = default;
};

}  // namespace package
