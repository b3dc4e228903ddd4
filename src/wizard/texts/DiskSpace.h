// The free space of the drive a path is on, for the wizard's space checks.
#pragma once

#include <cstdint>
#include <string>

namespace wizard {

// The root of the drive of path with a trailing backslash: "C:\" for a
// drive letter, "\\server\share\" for a network path; empty when path names
// neither.
std::string DriveRootOf(const std::string& path);

// Free bytes on the drive of path; false when they cannot be read (the
// check is then skipped).
bool GetSpaceOnDisk(const std::string& path, std::uint64_t& freeBytes);

}  // namespace wizard
