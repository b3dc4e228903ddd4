// Creating a directory with every missing parent, each logged for removal
// as it is made: parents first, so that a rollback (newest first) removes the
// deepest directory first.
#pragma once

#include <cstdint>
#include <string>

#include "install/InstallRun.h"

namespace install {

using TEnsureDirectoryFlags = std::uint32_t;
constexpr TEnsureDirectoryFlags edNoLog = 0x01;          // never removed by the uninstaller
constexpr TEnsureDirectoryFlags edLogIfExisted = 0x02;   // logged even when it was there already
constexpr TEnsureDirectoryFlags edRemoveAtEnd = 0x04;    // removed when the run ends instead of logged
constexpr TEnsureDirectoryFlags edNotifyShell = 0x08;    // the shell is told, and told again on removal

// True when it created dir. A root, a drive ("C:") or an empty name is never
// created. Raises ESetupError (message 88 over message 42) when creating
// fails; directory failures are not offered for retry.
bool EnsureDirectory(TInstallRun& run, const std::string& dir, TEnsureDirectoryFlags flags);

}  // namespace install
