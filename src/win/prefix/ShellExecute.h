// ShellExecute's "open" on a prefix. A URL is handed to xdg-open as it is;
// a file is looked up (relative to the directory given) and mapped to its
// host path: a program is started as CreateProcess starts it (a batch file
// through the command interpreter), anything else — a document, a folder —
// is opened by xdg-open with the desktop's handler for it. Parameters only
// reach programs; xdg-open takes none. The result is ShellExecute's: above
// 32 on success, else one of the SE_ERR_ codes.
#pragma once

#include <string>

#include "win/Types.h"
#include "win/prefix/CodePage.h"

namespace win::prefix {

class FileSystem;
class Processes;

struct ShellExecuteRequest {
  std::string Operation;
  std::string File;
  std::string Parameters;
  std::string Directory;
  int ShowCmd = 0;
};

DWORD ShellExecuteOnPrefix(FileSystem& files, Processes& processes, const CodePage& ansi,
                           const std::string& prefixDirectory, const std::string& systemDirectory,
                           const ShellExecuteRequest& request);

}  // namespace win::prefix
