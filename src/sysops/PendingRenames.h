// What is queued for the next restart: a snapshot that tells whether the
// queue changed (a program run by the installation may have added to it,
// and then a restart is needed), and the names of the files in the queue.
#pragma once

#include <functional>
#include <string>

#include "win/Types.h"

namespace sysops {

struct TPendingRenameSnapshot {
  win::DWORD Size = 0;
  win::DWORD CRC = 0x12345678;
  friend bool operator==(const TPendingRenameSnapshot&, const TPendingRenameSnapshot&) = default;
};

// The size and CRC-32 of PendingFileRenameOperations (NT family) or of
// WININIT.INI (95 family); {0, 0x12345678} when there is none.
TPendingRenameSnapshot TakePendingRenameSnapshot();
bool SamePendingRenameSnapshot(const TPendingRenameSnapshot& a, const TPendingRenameSnapshot& b);

// Calls back with every file name of the queue, sources and destinations
// alike, without the "!" and "\??\" of the NT form; on the 95 family with
// both sides of each line of WININIT.INI's [rename] section except "NUL".
void EnumPendingRenameFiles(const std::function<void(const std::string& fileName)>& callback);

}  // namespace sysops
