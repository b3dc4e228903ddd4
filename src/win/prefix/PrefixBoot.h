// What a restart does to a prefix, in the order Wine's own boot (wineboot)
// does it, so that an installation finds the same result whichever of the
// two restarts the prefix:
//   1. the [rename] section of C:\windows\wininit.ini ("destination=source",
//      "NUL=source" deletes), after which the file becomes wininit.bak;
//   2. PendingFileRenameOperations (pairs of \??\ paths, "!" before a
//      destination that may be replaced, an empty destination deletes),
//      after which the value is removed;
//   3. the HKLM RunServicesOnce entries, started without waiting, then the
//      HKLM RunOnce entries, each waited for; the 64-bit view first, then the
//      32-bit one; within a key from the last value to the first; every
//      value is deleted before its program starts, and only REG_SZ ones run.
// Failures are reported to the diagnostics sink and do not stop the rest,
// as in Wine.
#pragma once

#include <functional>
#include <string>

#include "win/Types.h"

namespace win::prefix {

class FileSystem;
class Registry;
class Processes;

struct PrefixBootParts {
  FileSystem& Files;
  Registry& Reg;
  Processes& Programs;
  std::string WindowsDirectory;
  std::function<void(const std::string&)> Diagnostics;
};

void BootPrefix(const PrefixBootParts& parts);

}  // namespace win::prefix
