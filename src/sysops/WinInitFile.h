// WININIT.INI in the Windows directory: the restart-time file operations of
// the Windows 95 family, "destination=source" lines in its [rename] section
// ("NUL" as the destination deletes the source).
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace sysops {

std::string WinInitFileName();

// The whole content of a file; nothing, with the last error set, when it
// cannot be opened or read.
std::optional<std::string> ReadFileContent(const std::string& fileName);
// The lines of a text (line breaks CR LF or LF; a last line without one
// counts too).
std::vector<std::string> SplitTextLines(const std::string& text);

// Appends "destination=source" at the end of the [rename] section, adding
// the section when there is none, and keeps every other line. An existing
// file is rewritten through a temporary beside it that replaces it in one
// step. Raises ESysOpsError (message 47) on failure, leaving the file as it
// was.
void AddWinInitRename(const std::string& destination, const std::string& source);

}  // namespace sysops
