// File operations queued for the next restart, as MoveFileEx with
// MOVEFILE_DELAY_UNTIL_REBOOT queues them on NT: pairs of NT paths in the
// value PendingFileRenameOperations, which Wine's boot applies.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "win/Types.h"

namespace win::prefix {

class FileSystem;
class Registry;

constexpr const char* SessionManagerKey = "System\\CurrentControlSet\\Control\\Session Manager";
constexpr const char* PendingFileRenameOperations = "PendingFileRenameOperations";

// An empty newFileName deletes existingFileName at the restart.
BOOL QueuePendingRename(FileSystem& files, Registry& registry, const std::string& existingFileName,
                        const std::string& newFileName, DWORD flags);

// The pairs (source, destination) of a PendingFileRenameOperations value as stored.
std::vector<std::pair<std::string, std::string>> ParsePendingRenames(const std::string& multiString);

}  // namespace win::prefix
