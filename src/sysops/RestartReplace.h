// Replacing or deleting a file at the next restart, for files that are in
// use now: on the NT family through MoveFileEx's restart queue
// (PendingFileRenameOperations), on the Windows 95 family through the
// [rename] section of WININIT.INI.
#pragma once

#include <string>

namespace sysops {

// tempFile replaces destFile at the next restart; an empty destFile deletes
// tempFile then. Raises ESysOpsError (message 47) on failure.
void RestartReplace(const std::string& tempFile, const std::string& destFile);

}  // namespace sysops
