// Where Windows looks for a library or a file opened as one (LoadLibrary,
// GetFileVersionInfo): a name with a path is that file; a bare name is
// searched in the program's directory, the current directory, the system
// directory and the Windows directory.
#pragma once

#include <optional>
#include <string>

namespace win {

// The full path of the existing file (not a directory) that fileName means;
// nullopt when there is none.
std::optional<std::string> FindModuleFile(const std::string& fileName);

}  // namespace win
