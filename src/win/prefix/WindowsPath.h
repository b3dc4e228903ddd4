// Windows path logic without the host: full paths made against the current
// directory and the per-drive current directories (GetFullPathName), and the
// split of a full path into a drive and its components.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "win/Types.h"

namespace win::prefix {

struct CurrentDirectories {
  std::string Directory = "C:\\";        // a full path, without a trailing separator except at a root
  std::map<char, std::string> PerDrive;  // upper-case drive letter -> the last current directory there
};

// What GetFullPathName makes of a name: separators unified to '\', `.` and
// `..` folded (never above the root), the trailing dot of inner components and
// the trailing dots and blanks of the last one removed; the drive letter keeps
// the case given, as on Windows. ERROR_SUCCESS or the error code.
DWORD MakeFullPath(const std::string& name, const CurrentDirectories& current, std::string& fullPath);

struct WindowsPath {
  char Drive = 'C';  // upper case
  std::vector<std::string> Components;
};

// Splits a full path made by MakeFullPath. UNC paths are not mapped
// (ERROR_BAD_NETPATH); components with characters Windows forbids in names
// give ERROR_INVALID_NAME.
DWORD SplitFullPath(const std::string& fullPath, WindowsPath& path);

}  // namespace win::prefix
