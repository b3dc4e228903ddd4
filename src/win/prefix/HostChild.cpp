/*
 * Starts a child and polls for its end while this process ignores the terminal's signals. The
 * constructor changes process-wide signal state that the destructor puts back.
 */
#include "win/prefix/HostChild.h"

#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

namespace win::prefix {

HostChild::HostChild(const HostSpawnRequest& request) {
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGINT, &ignore, &PreviousInterrupt);
  sigaction(SIGQUIT, &ignore, &PreviousQuit);
  Pid = SpawnHostProgram(request);
  if (Pid < 0) {
    // Saved before sigaction can change errno; a constructor that throws runs no destructor, so
    // the dispositions are restored here.
    const int error = errno;
    sigaction(SIGINT, &PreviousInterrupt, nullptr);
    sigaction(SIGQUIT, &PreviousQuit, nullptr);
    throw std::runtime_error(request.Program + ": " + std::strerror(error));
  }
}

HostChild::~HostChild() {
  sigaction(SIGINT, &PreviousInterrupt, nullptr);
  sigaction(SIGQUIT, &PreviousQuit, nullptr);
}

std::optional<DWORD> HostChild::ExitCode() {
  // A child can be reaped only once, so its code is kept.
  if (Ended) return Ended;
  int status = 0;
  pid_t reaped = waitpid(Pid, &status, WNOHANG);
  while (reaped < 0 && errno == EINTR) reaped = waitpid(Pid, &status, WNOHANG);
  if (reaped == Pid) Ended = ExitCodeFromWaitStatus(status);
  // Somebody else reaped it: its code is lost, which counts as a failure.
  else if (reaped < 0)
    Ended = 1;
  return Ended;
}

}  // namespace win::prefix
