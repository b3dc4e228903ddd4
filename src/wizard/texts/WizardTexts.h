// The texts the wizard shows that depend on the package: a message with its
// placeholders "[name]", "[name/ver]", "[kb]" and "[mb]" filled in, and sizes
// in the two units the pages use (always rounded up, so that a page never
// promises less space than the files take).
#pragma once

#include <cstdint>
#include <string>

#include "package/MessageIds.h"

namespace wizard {

// The active language's message id with "[name]" (application name),
// "[name/ver]" (name with version), "[kb]" and "[mb]" (size, in that order,
// each everywhere) replaced.
std::string FmtSetupMessage(package::TMessageId id, std::uint64_t size);
// The same with the base space the installation needs as the size.
std::string FmtSetupMessage(package::TMessageId id);

// bytes / 1024 rounded up, with thousand separators: "1,234".
std::string SizeInKB(std::uint64_t bytes);
// bytes / 1048576 rounded up to one decimal, with thousand separators:
// "1,234.5".
std::string SizeInMB(std::uint64_t bytes);

}  // namespace wizard
