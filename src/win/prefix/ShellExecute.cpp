/*
 * Opens a file, program or URL named by a request: programs and batch files start as processes of
 * the prefix, everything else goes to the desktop through xdg-open. ShellExecuteOnPrefix checks
 * the operation and the directory first, then settles URLs, and only then resolves the file to a
 * full path and picks the route. Failures pass through Failed, so the returned code and the last
 * error agree.
 */
#include "win/prefix/ShellExecute.h"

#include <sys/wait.h>

#include <cerrno>
#include <optional>

#include "win/Constants.h"
#include "win/ErrorCodes.h"
#include "win/Host.h"
#include "win/LastError.h"
#include "win/prefix/FileSystem.h"
#include "win/prefix/HostSpawn.h"
#include "win/prefix/Processes.h"
#include "win/prefix/ProgramImage.h"

namespace win::prefix {

namespace {

constexpr DWORD Success = 42;  // what Windows returns: any value above 32
constexpr DWORD ERROR_BAD_FORMAT = 11;

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string LowerCase(std::string s) {
  for (char& c : s) c = Lower(c);
  return s;
}

// "scheme:" with a scheme of two characters at least, so that "C:" stays a drive.
bool IsUrl(const std::string& file) {
  std::size_t colon = file.find(':');
  if (colon == std::string::npos || colon < 2) return false;
  auto isLetter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
  if (!isLetter(file[0])) return false;
  for (std::size_t i = 1; i < colon; ++i) {
    char c = file[i];
    // A slash or backslash before the colon also ends here, so a path is not taken for a URL.
    if (!isLetter(c) && !(c >= '0' && c <= '9') && c != '+' && c != '-' && c != '.') return false;
  }
  return true;
}

bool IsRelative(const std::string& path) {
  // A path with a drive, even C:name, is not joined to the request's directory; an empty one
  // counts as relative.
  if (path.size() >= 2 && path[1] == ':') return false;
  return path.empty() || (path[0] != '\\' && path[0] != '/');
}

std::string Extension(const std::string& path) {
  // Searching for the backslash too keeps dots in directory names out: C:\a.b\file gives an empty
  // string, C:\a\X.EXE gives .exe.
  std::size_t dot = path.find_last_of(".\\");
  if (dot == std::string::npos || path[dot] != '.') return "";
  return LowerCase(path.substr(dot));
}

DWORD Failed(DWORD code) {
  SetLastError(code);
  return code;
}

// What ShellExecute answers for a program that CreateProcess could not start.
DWORD ShellErrorFromWin32(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND: return SE_ERR_FNF;
    case ERROR_PATH_NOT_FOUND: return SE_ERR_PNF;
    case ERROR_ACCESS_DENIED: return SE_ERR_ACCESSDENIED;
    case ERROR_BAD_EXE_FORMAT: return ERROR_BAD_FORMAT;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY: return SE_ERR_OOM;
    default: return SE_ERR_NOASSOC;
  }
}

// xdg-open returns once the handler has started: 2 when the file does not
// exist, 1, 3 and 4 when nothing could open it.
DWORD OpenWithDesktop(const std::string& target, const std::string& hostDirectory, const std::string& prefixDirectory) {
  HostSpawnRequest request;
  request.Program = "xdg-open";
  request.SearchPath = true;
  request.Arguments = {"xdg-open", target};
  request.Environment = ChildEnvironment(prefixDirectory);
  request.Directory = hostDirectory;
  pid_t pid = SpawnHostProgram(request);
  if (pid < 0) return Failed(SE_ERR_NOASSOC);
  int status = 0;
  // Waiting also reaps the child; a wait broken off by a signal is repeated.
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return Failed(SE_ERR_NOASSOC);
  }
  switch (ExitCodeFromWaitStatus(status)) {
    case 0: return Success;
    case 2: return Failed(SE_ERR_FNF);
    default: return Failed(SE_ERR_NOASSOC);
  }
}

}  // namespace

DWORD ShellExecuteOnPrefix(FileSystem& files, Processes& processes, const CodePage& ansi,
                           const std::string& prefixDirectory, const std::string& systemDirectory,
                           const ShellExecuteRequest& request) {
  std::string operation = LowerCase(request.Operation);
  if (!operation.empty() && operation != "open") return Failed(SE_ERR_NOASSOC);

  std::optional<std::string> hostDirectory;
  if (!request.Directory.empty()) {
    hostDirectory = files.ToHostPath(request.Directory);
    DWORD attributes = files.GetFileAttributes(request.Directory);
    if (!hostDirectory || attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY))
      return Failed(SE_ERR_PNF);
  }
  // This comes before any path handling, which could join the URL to the directory as a relative
  // name.
  if (IsUrl(request.File))
    return OpenWithDesktop(ansi.AnsiToUtf8(request.File), hostDirectory.value_or(""), prefixDirectory);

  std::string named = request.File;
  if (IsRelative(named) && !request.Directory.empty())
    named = request.Directory + (request.Directory.back() == '\\' ? "" : "\\") + named;
  std::string full;
  if (!files.GetFullPathName(named, full)) return Failed(SE_ERR_FNF);
  if (files.GetFileAttributes(full) == INVALID_FILE_ATTRIBUTES) {
    std::size_t separator = full.find_last_of('\\');
    bool parentExists = separator != std::string::npos &&
                        files.GetFileAttributes(full.substr(0, separator + 1)) != INVALID_FILE_ATTRIBUTES;
    return Failed(parentExists ? SE_ERR_FNF : SE_ERR_PNF);
  }
  std::optional<std::string> hostPath = files.ToHostPath(full);
  if (!hostPath) return Failed(SE_ERR_FNF);

  std::string extension = Extension(full);
  bool batch = extension == ".bat" || extension == ".cmd";
  // ProgramKindOf is asked only when the extension does not settle it, so a program under another
  // extension still runs.
  bool program = batch || extension == ".exe" || extension == ".com" || ProgramKindOf(*hostPath) != ProgramKind::None;
  if (!program) return OpenWithDesktop(*hostPath, hostDirectory.value_or(""), prefixDirectory);

  std::string commandLine = "\"" + full + "\"";
  if (!request.Parameters.empty()) commandLine += " " + request.Parameters;
  // cmd /C strips the outer pair of quotes and the inner ones must survive: C:\a b.bat with
  // parameter x ends in /C ""C:\a b.bat" x".
  if (batch) commandLine = "\"" + systemDirectory + "\\cmd.exe\" /C \"" + commandLine + "\"";
  STARTUPINFO startupInfo;
  // Without this flag wShowWindow would be ignored.
  startupInfo.dwFlags = STARTF_USESHOWWINDOW;
  startupInfo.wShowWindow = static_cast<WORD>(request.ShowCmd);
  PROCESS_INFORMATION started;
  if (!processes.CreateProcess("", commandLine, FALSE, 0, request.Directory, startupInfo, started))
    return Failed(ShellErrorFromWin32(GetLastError()));
  // Closing the handles does not end the program; it runs on and nothing waits for it here.
  processes.CloseHandle(started.hThread);
  processes.CloseHandle(started.hProcess);
  return Success;
}

}  // namespace win::prefix
