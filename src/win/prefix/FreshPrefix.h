// A new prefix made the way Wine makes a win64 prefix: drives, the folders of
// drive_c, WIN.INI and SYSTEM.INI, and the registry values the engine and Wine
// read, with both the 64-bit and the 32-bit view filled.
#pragma once

#include "win/prefix/PrefixLayout.h"

namespace win::prefix {

// True when the directory holds a registry (system.reg) or drives (dosdevices).
bool PrefixExists(const PrefixLayout& layout);

// Creates the prefix where none exists: in a missing directory or an empty one.
// A failure leaves nothing that looks like a prefix behind. Throws
// std::runtime_error with a text for the user.
void CreateFreshPrefix(const PrefixLayout& layout);

}  // namespace win::prefix
