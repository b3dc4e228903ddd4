/*
 * Starts a program with posix_spawn, builds its environment and translates its wait status.
 * SpawnHostProgram collects the file actions and attributes step by step, and the first error code
 * skips the remaining steps. The posix_spawn functions return their error instead of setting
 * errno, so it is stored in errno for the caller.
 */
#include "win/prefix/HostSpawn.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

extern char** environ;

namespace win::prefix {

namespace {

class SpawnActions {
 public:
  SpawnActions() { Error = posix_spawn_file_actions_init(&Actions); }
  SpawnActions(const SpawnActions&) = delete;
  SpawnActions& operator=(const SpawnActions&) = delete;
  // Only an object whose init succeeded may be destroyed.
  ~SpawnActions() {
    if (Error == 0) posix_spawn_file_actions_destroy(&Actions);
  }
  posix_spawn_file_actions_t Actions;
  int Error;
};

class SpawnAttributes {
 public:
  SpawnAttributes() { Error = posix_spawnattr_init(&Attributes); }
  SpawnAttributes(const SpawnAttributes&) = delete;
  SpawnAttributes& operator=(const SpawnAttributes&) = delete;
  ~SpawnAttributes() {
    if (Error == 0) posix_spawnattr_destroy(&Attributes);
  }
  posix_spawnattr_t Attributes;
  int Error;
};

// The pointers refer into strings, which must stay alive and unchanged while they are used. The
// closing null marks the end of the array, and the const_cast only fits the signature of
// posix_spawn.
std::vector<char*> Pointers(const std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  for (const std::string& s : strings) pointers.push_back(const_cast<char*>(s.c_str()));
  pointers.push_back(nullptr);
  return pointers;
}

}  // namespace

pid_t SpawnHostProgram(const HostSpawnRequest& request) {
  SpawnActions actions;
  SpawnAttributes attributes;
  int error = actions.Error ? actions.Error : attributes.Error;
  if (!error && !request.Directory.empty())
    error = posix_spawn_file_actions_addchdir_np(&actions.Actions, request.Directory.c_str());
  // Runs in the child, so the descriptors of this process stay open.
  if (!error) error = posix_spawn_file_actions_addclosefrom_np(&actions.Actions, 3);
  sigset_t defaults;
  sigfillset(&defaults);
  sigset_t none;
  sigemptyset(&none);
  if (!error) error = posix_spawnattr_setsigdefault(&attributes.Attributes, &defaults);
  if (!error) error = posix_spawnattr_setsigmask(&attributes.Attributes, &none);
  // Without these flags the signal set and mask given above would be ignored.
  if (!error) error = posix_spawnattr_setflags(&attributes.Attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
  if (error) {
    errno = error;
    return -1;
  }
  std::vector<char*> argv = Pointers(request.Arguments);
  std::vector<char*> envp = Pointers(request.Environment);
  pid_t pid = -1;
  error = request.SearchPath ? posix_spawnp(&pid, request.Program.c_str(), &actions.Actions, &attributes.Attributes,
                                            argv.data(), envp.data())
                             : posix_spawn(&pid, request.Program.c_str(), &actions.Actions, &attributes.Attributes,
                                           argv.data(), envp.data());
  if (error) {
    errno = error;
    return -1;
  }
  return pid;
}

std::vector<std::string> ChildEnvironment(const std::string& prefixDirectory) {
  std::vector<std::string> environment;
  for (char** entry = environ; entry && *entry; ++entry) {
    std::string variable(*entry);
    // An inherited WINEPREFIX is dropped, so that the one added below is the only one.
    if (!variable.starts_with("WINEPREFIX=")) environment.push_back(std::move(variable));
  }
  environment.push_back("WINEPREFIX=" + prefixDirectory);
  return environment;
}

DWORD ExitCodeFromWaitStatus(int status) {
  if (WIFEXITED(status)) return static_cast<DWORD>(WEXITSTATUS(status));
  // A child killed by SIGKILL, signal 9, gives 137.
  if (WIFSIGNALED(status)) return 128 + static_cast<DWORD>(WTERMSIG(status));
  // Any other status counts as a failure.
  return 1;
}

}  // namespace win::prefix
