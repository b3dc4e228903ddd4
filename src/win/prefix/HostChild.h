// A host program this process starts and then waits for, for a program that
// hands its run over to another (cvload to cvsetup). While the child runs,
// this process ignores SIGINT and SIGQUIT, as system(3) does: the keys of the
// terminal reach the child, which decides how the run ends, and its exit
// code comes back.
#pragma once

#include <signal.h>
#include <sys/types.h>

#include <optional>

#include "win/Types.h"
#include "win/prefix/HostSpawn.h"

namespace win::prefix {

class HostChild {
 public:
  // Throws std::runtime_error with the system's text when the program cannot
  // be started.
  explicit HostChild(const HostSpawnRequest& request);
  HostChild(const HostChild&) = delete;
  HostChild& operator=(const HostChild&) = delete;
  // Restores the signal dispositions; a child that still runs is left to run.
  ~HostChild();

  // The exit code (ExitCodeFromWaitStatus) once the child has ended, nullopt
  // while it runs. Does not wait.
  std::optional<DWORD> ExitCode();

 private:
  struct sigaction PreviousInterrupt {};
  struct sigaction PreviousQuit {};
  pid_t Pid = -1;
  std::optional<DWORD> Ended;
};

}  // namespace win::prefix
