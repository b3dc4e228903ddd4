/*
 * Starts host and Wine programs from Windows command lines and lets callers follow them through
 * handles. CreateProcess has FindProgram turn the command line into a host executable with
 * arguments, spawns it, and files one shared Child record under two handles.
 * WaitForMultipleObjects, GetExitCodeProcess and CloseHandle work on that record, whose exit
 * status Reap collects without blocking. For a program run by Wine, the wait also holds until the
 * prefix's server is gone and then calls AfterSession. A child whose handles are all closed while
 * it runs moves to Detached, from which later CreateProcess and CloseHandle calls drop it once it
 * has ended.
 */
#include "win/prefix/Processes.h"

#include <poll.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string_view>

#include "win/Constants.h"
#include "win/ErrorCodes.h"
#include "win/LastError.h"
#include "win/prefix/CommandInterpreter.h"
#include "win/prefix/CommandLineArguments.h"
#include "win/prefix/FileSystem.h"
#include "win/prefix/HostErrors.h"
#include "win/prefix/HostSpawn.h"
#include "win/prefix/KernelObjectHandles.h"
#include "win/prefix/ProgramImage.h"
#include "win/prefix/WineLocation.h"
#include "win/prefix/WineServer.h"

namespace win::prefix {

// One started process, shared by its process handle and its thread handle. It owns the pidfd and
// closes it, so the record must not be copied.
struct Processes::Child {
  pid_t Pid = -1;
  int PidFd = -1;  // -1 when the kernel has no pidfd: then the wait polls
  bool Exited = false;
  DWORD ExitCode = STILL_ACTIVE;
  bool WineSession = false;
  bool SessionOver = false;  // the Wine session was seen to end (AfterSession called)
  int OpenHandles = 0;

  ~Child() {
    if (PidFd >= 0) close(PidFd);
  }
  // Collects the exit status once the process has ended.
  void Reap() {
    // Once waitpid has collected the child, a second call would fail with ECHILD and replace the
    // real exit code with 1.
    if (Exited) return;
    int status = 0;
    // WNOHANG makes this return 0 while the child runs, which leaves Exited and ExitCode alone.
    pid_t result = waitpid(Pid, &status, WNOHANG);
    if (result == Pid) {
      Exited = true;
      ExitCode = ExitCodeFromWaitStatus(status);
    } else if (result < 0 && errno == ECHILD) {
      Exited = true;  // reaped by someone else: the code is lost
      ExitCode = 1;
    }
  }
};

struct Processes::Program {
  std::string Executable;  // host path
  // Includes argv[0]: the program's host path, or Wine's loader followed by the Windows path.
  std::vector<std::string> Arguments;
  std::vector<std::string> Environment;  // variables added to the host's
  bool WineSession = false;
};

namespace {

// Time spent waiting between looks at a Wine session that outlives its program.
constexpr int SessionPollMilliseconds = 50;
// Without a pidfd a running child is looked at this often.
constexpr int ChildPollMilliseconds = 20;

// Monotonic, so a change of the system clock does not move a wait's deadline.
long long NowMilliseconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1'000'000;
}

// Folds only A to Z; other bytes must match exactly.
bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
           return lower(x) == lower(y);
         });
}

// Cuts after the last separator or drive colon: "C:tool.exe" gives "tool.exe".
std::string FileNamePart(const std::string& path) {
  std::size_t separator = path.find_last_of("\\/:");
  return separator == std::string::npos ? path : path.substr(separator + 1);
}

// "C:\windows\cmd.exe" gives "C:\windows"; a name with no backslash gives an empty string.
std::string DirectoryPart(const std::string& path) {
  std::size_t separator = path.find_last_of('\\');
  return separator == std::string::npos ? std::string() : path.substr(0, separator);
}

bool HasDirectory(const std::string& name) { return name.find_first_of("\\/:") != std::string::npos; }

// Gives -1 both when the build's headers lack the call and when the kernel refuses it; waits then
// look at the child every ChildPollMilliseconds.
int OpenPidFd(pid_t pid) {
#ifdef SYS_pidfd_open
  long fd = syscall(SYS_pidfd_open, pid, 0);
  if (fd >= 0) return static_cast<int>(fd);
#endif
  (void)pid;
  return -1;
}

}  // namespace

Processes::Processes(FileSystem& files, const CodePage& ansi, Settings settings)
    : Files(files), Ansi(ansi), Places(std::move(settings)), NextHandle(FirstProcessHandle) {}

// Children still running are neither waited for nor killed; only their pidfds are closed.
Processes::~Processes() = default;

// Looks the name up as written, adding no extension. A name with a directory is tried only at that
// place; a bare name takes the first match in the order in which the directories are pushed.
std::optional<std::string> Processes::FindModule(const std::string& name) {
  auto isFile = [this](const std::string& path) {
    DWORD attributes = Files.GetFileAttributes(path);
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
  };
  std::string full;
  if (HasDirectory(name)) {
    if (Files.GetFullPathName(name, full) && isFile(full)) return full;
    return std::nullopt;
  }
  std::vector<std::string> directories;
  std::string current;
  if (Files.GetCurrentDirectory(current)) directories.push_back(current);
  directories.push_back(Places.SystemDirectory);
  directories.push_back(Places.WindowsDirectory);
  if (std::optional<std::string> path = Places.SearchPath ? Places.SearchPath() : std::nullopt) {
    std::size_t at = 0;
    while (at <= path->size()) {
      // Empty entries are skipped: in "C:\a;;D:\b" the second search starts at 5 and ends at 5, so
      // only C:\a and D:\b are added.
      std::size_t end = path->find(';', at);
      if (end == std::string::npos) end = path->size();
      if (end > at) directories.push_back(path->substr(at, end - at));
      at = end + 1;
    }
  }
  for (const std::string& directory : directories) {
    std::string candidate = directory;
    // A root such as "C:\" already ends in a backslash and gets no second one.
    if (!candidate.empty() && candidate.back() != '\\') candidate += '\\';
    if (Files.GetFullPathName(candidate + name, full) && isFile(full)) return full;
  }
  return std::nullopt;
}

// A host program is returned as soon as it is recognised. A Windows file, or a name left to Wine's
// built-in programs, only sets windowsProgram, and the tail of the method builds the Wine
// arguments for both.
std::optional<Processes::Program> Processes::FindProgram(const std::string& applicationName,
                                                         const std::string& commandLine) {
  const std::vector<std::string> arguments = CommandLineToArgv(commandLine);
  std::string module = applicationName.empty() ? arguments.front() : applicationName;
  if (module.empty()) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return std::nullopt;
  }
  std::optional<std::string> found;
  // Windows adds ".exe" to a name without an extension; host programs have
  // none, so the name as written is tried next.
  if (applicationName.empty() && FileNamePart(module).find('.') == std::string::npos) {
    // Only the file name is checked for a dot, so "C:\v1.2\setup" still gets the extension. If
    // neither "setup.exe" nor "setup" exists, the name goes on as "setup.exe" to the Wine lookup
    // below.
    found = FindModule(module + ".exe");
    if (!found) found = FindModule(module);
    if (!found) module += ".exe";
  } else {
    found = FindModule(module);
  }

  const std::optional<std::string> wine = FindWineLoader();
  std::string windowsProgram;  // what Wine is asked to run
  if (!found) {
    // Wine has the programs of the system directory built in, and its
    // command interpreter stands in for the 95 family's.
    std::string full;
    // Stays false for a bare name, so full is used only when GetFullPathName has filled it.
    bool named = HasDirectory(module) && Files.GetFullPathName(module, full);
    bool inSystemDirectory =
        !HasDirectory(module) || (named && EqualsIgnoringCase(DirectoryPart(full), Places.SystemDirectory));
    bool olderInterpreter = EqualsIgnoringCase(FileNamePart(module), "command.com");
    if (!wine || !(inSystemDirectory || olderInterpreter)) {
      // For "C:\missing\tool.exe" the error is about the path when C:\missing does not exist, and
      // about the file when it does.
      bool noDirectory = named && Files.GetFileAttributes(DirectoryPart(full)) == INVALID_FILE_ATTRIBUTES;
      SetLastError(noDirectory ? ERROR_PATH_NOT_FOUND : ERROR_FILE_NOT_FOUND);
      return std::nullopt;
    }
    // "D:\old\command.com" becomes cmd.exe in the system directory.
    windowsProgram = Places.SystemDirectory + "\\" + (olderInterpreter ? "cmd.exe" : FileNamePart(module));
  } else {
    std::optional<std::string> hostPath = Files.ToHostPath(*found);
    if (!hostPath) return std::nullopt;
    switch (ProgramKindOf(*hostPath)) {
      case ProgramKind::Host: {
        // The child's first argument is its own host path; arguments[0], the name as typed, is
        // dropped.
        Program program{*hostPath, {*hostPath}, {}, false};
        for (std::size_t i = 1; i < arguments.size(); ++i) program.Arguments.push_back(Ansi.AnsiToUtf8(arguments[i]));
        return program;
      }
      case ProgramKind::Windows:
        if (!wine) {
          SetLastError(ERROR_BAD_EXE_FORMAT);
          return std::nullopt;
        }
        // The file's own Windows path: a redirected system32 is named as the
        // folder that really holds the file.
        windowsProgram = Files.ToWindowsPath(*hostPath).value_or(*found);
        break;
      case ProgramKind::None: SetLastError(ERROR_BAD_EXE_FORMAT); return std::nullopt;
    }
  }

  // wine has a value here: the paths above that lack it have returned.
  Program program{*wine, {*wine, Ansi.AnsiToUtf8(windowsProgram)}, {}, true};
  const std::string programName = FileNamePart(windowsProgram);
  if (EqualsIgnoringCase(programName, "cmd.exe") || EqualsIgnoringCase(programName, "command.com")) {
    auto isFile = [this](const std::string& name) { return FindModule(name).has_value(); };
    // The command travels in an environment variable and only the variable's name, between percent
    // signs, is an argument, so Wine's quoting does not touch the command text.
    if (std::optional<InterpreterCommand> command = FindInterpreterCommand(commandLine, isFile)) {
      program.Arguments.push_back(command->Switch);
      program.Arguments.push_back(std::string("%") + InterpreterCommandVariable + "%");
      program.Environment.push_back(std::string(InterpreterCommandVariable) + "=" + Ansi.AnsiToUtf8(command->Command));
      return program;
    }
  }
  for (std::size_t i = 1; i < arguments.size(); ++i) program.Arguments.push_back(Ansi.AnsiToUtf8(arguments[i]));
  return program;
}

BOOL Processes::CreateProcess(const std::string& applicationName, const std::string& commandLine, BOOL inheritHandles,
                              DWORD creationFlags, const std::string& currentDirectory, const STARTUPINFO&,
                              PROCESS_INFORMATION& processInformation) {
  ReapDetached();
  // No handle of the engine means anything to a host process.
  if (inheritHandles || creationFlags != 0) return Fail(ERROR_INVALID_PARAMETER);
  std::optional<Program> program = FindProgram(applicationName, commandLine);
  if (!program) return FALSE;

  std::string directory;
  if (!currentDirectory.empty()) {
    DWORD attributes = Files.GetFileAttributes(currentDirectory);
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY)) return Fail(ERROR_DIRECTORY);
    directory = currentDirectory;
  } else if (!Files.GetCurrentDirectory(directory)) {
    return FALSE;
  }
  std::optional<std::string> hostDirectory = Files.ToHostPath(directory);
  if (!hostDirectory) return FALSE;

  // Runs after the lookups have succeeded and before the spawn, so the child can read what was
  // saved.
  if (Places.BeforeStart) Places.BeforeStart();
  HostSpawnRequest request;
  request.Program = program->Executable;
  request.Arguments = program->Arguments;
  request.Environment = ChildEnvironment(Places.PrefixDirectory);
  request.Environment.insert(request.Environment.end(), program->Environment.begin(), program->Environment.end());
  request.Directory = *hostDirectory;
  pid_t pid = SpawnHostProgram(request);
  // errno must still be the spawn's here; a call placed in between could overwrite it.
  if (pid < 0) return Fail(errno == ENOEXEC ? ERROR_BAD_EXE_FORMAT : Win32ErrorFromErrno(errno));

  auto child = std::make_shared<Child>();
  child->Pid = pid;
  child->PidFd = OpenPidFd(pid);
  child->WineSession = program->WineSession;
  auto allocate = [this] {
    return AllocateHandle(NextHandle, FirstProcessHandle, LastProcessHandle,
                          [this](HANDLE handle) { return Handles.count(handle) != 0; });
  };
  HANDLE process = allocate();
  // Must be stored before the second allocate, whose check on Handles then sees this value as
  // taken.
  Handles[process] = child;
  HANDLE thread = allocate();
  Handles[thread] = child;
  child->OpenHandles = 2;
  processInformation.hProcess = process;
  processInformation.hThread = thread;
  processInformation.dwProcessId = static_cast<DWORD>(pid);
  // On Linux the id of a process's first thread equals the process id.
  processInformation.dwThreadId = static_cast<DWORD>(pid);
  return TRUE;
}

// Tells whether a wait on this child is satisfied. A host program needs only to have exited; a
// Wine program also needs the prefix's server gone, so another program in the same prefix can hold
// it back. SessionOver makes the answer final: a later session does not undo it, and AfterSession
// runs once for this child.
bool Processes::Signalled(Child& child) {
  child.Reap();
  if (!child.Exited) return false;
  if (!child.WineSession || child.SessionOver) return true;
  if (FindRunningWineServer(Places.PrefixDirectory)) return false;
  child.SessionOver = true;
  if (Places.AfterSession) Places.AfterSession();
  return true;
}

DWORD Processes::WaitForMultipleObjects(const std::vector<HANDLE>& handles, BOOL waitAll, DWORD milliseconds) {
  if (handles.empty() || handles.size() > MAXIMUM_WAIT_OBJECTS) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return WAIT_FAILED;
  }
  std::vector<Child*> children;
  for (HANDLE handle : handles) {
    auto found = Handles.find(handle);
    if (found == Handles.end()) {
      SetLastError(ERROR_INVALID_HANDLE);
      return WAIT_FAILED;
    }
    // These plain pointers rely on Handles keeping its entries until the wait returns.
    children.push_back(found->second.get());
  }
  // -1 stands for no deadline. With 0 milliseconds the children are still checked once before
  // WAIT_TIMEOUT.
  const long long deadline = milliseconds == INFINITE ? -1 : NowMilliseconds() + milliseconds;
  for (;;) {
    bool all = true;
    std::optional<DWORD> first;
    bool sessionLingers = false;
    bool anyWithoutPidFd = false;
    std::vector<pollfd> running;
    // Goes through the whole list even after a match; first keeps the lowest signalled index.
    for (std::size_t i = 0; i < children.size(); ++i) {
      Child& child = *children[i];
      if (Signalled(child)) {
        if (!first) first = static_cast<DWORD>(i);
        continue;
      }
      all = false;
      // The program has ended but its session has not. Its pidfd would be ready at once and make
      // poll return without sleeping, so this case is timed instead.
      if (child.Exited)
        sessionLingers = true;
      else if (child.PidFd >= 0)
        running.push_back({child.PidFd, POLLIN, 0});
      else
        anyWithoutPidFd = true;
    }
    if (waitAll ? all : first.has_value()) return WAIT_OBJECT_0 + (waitAll ? 0 : *first);
    long long remaining = deadline < 0 ? -1 : deadline - NowMilliseconds();
    if (deadline >= 0 && remaining <= 0) return WAIT_TIMEOUT;
    // A DWORD timeout may not fit an int, so one sleep is capped at 1073741824 ms; the next pass
    // computes the rest anew.
    int slice = remaining < 0 ? -1 : static_cast<int>(std::min<long long>(remaining, 1 << 30));
    // With 200 ms left, a lingering session cuts the sleep to 50 ms and a child without a pidfd to
    // 20 ms.
    if (sessionLingers) slice = slice < 0 ? SessionPollMilliseconds : std::min(slice, SessionPollMilliseconds);
    if (anyWithoutPidFd) slice = slice < 0 ? ChildPollMilliseconds : std::min(slice, ChildPollMilliseconds);
    // poll only ends the sleep; the next pass decides through Signalled. With no descriptors it
    // just sleeps, and an interrupting signal leads to another pass.
    if (poll(running.data(), running.size(), slice) < 0 && errno != EINTR) {
      SetLastError(Win32ErrorFromErrno(errno));
      return WAIT_FAILED;
    }
  }
}

// Gives STILL_ACTIVE while the program runs. The Wine session is not considered, so the code can
// be known before a wait succeeds.
BOOL Processes::GetExitCodeProcess(HANDLE process, DWORD& exitCode) {
  auto found = Handles.find(process);
  if (found == Handles.end()) return Fail(ERROR_INVALID_HANDLE);
  found->second->Reap();
  exitCode = found->second->ExitCode;
  return TRUE;
}

// The host's programs have no message queue that could tell when they wait
// for input, so they count as idle at once, as Windows answers for console
// programs.
DWORD Processes::WaitForInputIdle(HANDLE process, DWORD) {
  if (!Owns(process)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return WAIT_FAILED;
  }
  return 0;
}

bool Processes::Owns(HANDLE handle) const { return Handles.count(handle) != 0; }

BOOL Processes::CloseHandle(HANDLE handle) {
  auto found = Handles.find(handle);
  if (found == Handles.end()) return Fail(ERROR_INVALID_HANDLE);
  // This copy keeps the record alive after the erase.
  std::shared_ptr<Child> child = found->second;
  Handles.erase(found);
  // Closing hThread alone brings the count from 2 to 1 and the child stays reachable through
  // hProcess. At 0, a running child is kept so that it can still be reaped and does not stay a
  // zombie.
  if (--child->OpenHandles == 0) {
    child->Reap();
    if (!child->Exited) Detached.push_back(child);
  }
  ReapDetached();
  return TRUE;
}

// Collects exit statuses only; it does not look at Wine sessions.
void Processes::ReapDetached() {
  std::erase_if(Detached, [](const std::shared_ptr<Child>& child) {
    child->Reap();
    return child->Exited;
  });
}

}  // namespace win::prefix
