// Starting host programs: always from an argument vector, never through a
// shell, with the descriptors above standard error closed and the signal
// dispositions back to their defaults, so a child inherits none of the
// engine's locks or handlers.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include "win/Types.h"

namespace win::prefix {

struct HostSpawnRequest {
  std::string Program;  // a path, or a name looked up in the host's PATH when SearchPath
  bool SearchPath = false;
  std::vector<std::string> Arguments;  // argv, UTF-8, argv[0] included
  std::vector<std::string> Environment;
  std::string Directory;  // host working directory; empty: ours
};

// The child's pid, or -1 with errno set.
pid_t SpawnHostProgram(const HostSpawnRequest& request);

// The host's own environment with WINEPREFIX naming prefixDirectory: the
// child runs on the same prefix as the engine.
std::vector<std::string> ChildEnvironment(const std::string& prefixDirectory);

// A wait status as a Windows exit code: the exit status, or 128 plus the
// number of the signal that ended the process, as shells report it.
DWORD ExitCodeFromWaitStatus(int status);

}  // namespace win::prefix
