// Existence tests and the plain file copy. The tests read the attributes with
// the system's critical-error boxes off, so a missing floppy or an unready
// drive answers "does not exist" instead of asking the user.
#pragma once

#include <string>

namespace sysops {

// The path exists and is not a directory.
bool FileExists(const std::string& name);
// The path exists and is a directory.
bool DirExists(const std::string& name);
// The path exists.
bool FileOrDirExists(const std::string& name);
// CopyFile; true on success.
bool FileCopy(const std::string& existingFile, const std::string& newFile, bool failIfExists);

}  // namespace sysops
