// The shell notifications the installation sends besides those of
// win/ShellNotify.h.
#pragma once

#include "win/ShellNotify.h"

namespace install {

// NOTE: these belong beside the others in win/ShellNotify.h.
constexpr win::LONG SHCNE_CREATE = 0x00000002;
constexpr win::LONG SHCNE_MKDIR = 0x00000008;

}  // namespace install
