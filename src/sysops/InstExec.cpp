/*
 * Starts programs through CreateProcess and opens documents through ShellExecute. InstExec builds
 * a command line, wrapping batch files in the interpreter, then optionally waits for input idle
 * and for the end of the process before it reads the exit code. Both functions fall back to the
 * directory of the file when no working directory is given.
 */
#include "sysops/InstExec.h"

#include "sysops/FileNames.h"
#include "sysops/PathHelpers.h"
#include "sysops/Rights.h"
#include "sysops/StringHelpers.h"
#include "win/Api.h"

namespace sysops {

namespace {

// "C:\app\x.exe" gives "C:\app", while "C:\x.exe" keeps the backslash of the root "C:\".
std::string OwnDirectory(const std::string& fileName) { return RemoveBackslashUnlessRoot(ExtractFilePath(fileName)); }

bool IsBatchFile(const std::string& fileName) {
  std::string extension = ExtractFileExt(fileName);
  return SameText(extension, ".bat") || SameText(extension, ".cmd");
}

// The file in quotation marks and its parameters; a batch file runs in the
// command interpreter of the system family.
std::string InstExecCommandLine(const std::string& fileName, const std::string& params) {
  // The quotation marks keep a path with spaces together as one program name.
  std::string commandLine = "\"" + fileName + "\"";
  if (!params.empty()) commandLine += " " + params;
  if (!IsBatchFile(fileName)) return commandLine;
  // cmd.exe may strip the first and last quotation mark after /C, so the whole command gets an
  // extra pair: /C ""C:\a b.bat" x".
  if (UsingWinNT()) return "\"" + AddBackslash(GetSystemDir()) + "cmd.exe\" /C \"" + commandLine + "\"";
  return "\"" + AddBackslash(GetWinDir()) + "COMMAND.COM\" /C " + commandLine;
}

}  // namespace

bool InstExec(const std::string& fileName, const std::string& params, const std::string& workingDir,
              bool waitUntilTerminated, bool waitUntilIdle, int showCmd, const TIdleCallback& idleCallback,
              win::DWORD& resultCode) {
  const std::string directory = workingDir.empty() ? OwnDirectory(fileName) : workingDir;
  win::STARTUPINFO startupInfo;
  startupInfo.dwFlags = win::STARTF_USESHOWWINDOW;
  startupInfo.wShowWindow = static_cast<win::WORD>(showCmd);
  win::PROCESS_INFORMATION started;
  if (!win::CreateProcess("", InstExecCommandLine(fileName, params), win::FALSE, 0, directory, startupInfo, started)) {
    // Read at once, before another API call can replace the error code.
    resultCode = win::GetLastError();
    return false;
  }
  // Closing the handle does not stop the thread; only the process handle is needed from here on.
  win::CloseHandle(started.hThread);
  if (waitUntilIdle) win::WaitForInputIdle(started.hProcess, win::INFINITE);
  if (waitUntilTerminated) {
    // NOTE: nothing wakes the wait for the user interface here, so it waits
    // in slices and lets the callback work between them.
    const win::DWORD slice = idleCallback ? IdleCallbackIntervalMilliseconds : win::INFINITE;
    for (;;) {
      // Runs before the first wait, so the callback is called at least once even when the program
      // has already ended.
      if (idleCallback) idleCallback();
      win::DWORD wait = win::MsgWaitForMultipleObjects(1, &started.hProcess, win::FALSE, slice, win::QS_ALLINPUT);
      if (wait != win::WAIT_TIMEOUT) break;
    }
  }
  // A process that is still running, as is usual without waiting, reports STILL_ACTIVE (259) here.
  // If the query fails, resultCode holds the error, yet the result stays true because the program
  // was started.
  if (!win::GetExitCodeProcess(started.hProcess, &resultCode)) resultCode = win::GetLastError();
  win::CloseHandle(started.hProcess);
  return true;
}

bool InstShellExec(const std::string& fileName, const std::string& params, const std::string& workingDir, int showCmd,
                   win::DWORD& errorCode) {
  const std::string directory = workingDir.empty() ? OwnDirectory(fileName) : workingDir;
  win::DWORD result = win::ShellExecute("open", fileName, params, directory, showCmd);
  // ShellExecute signals success with a value above 32; errorCode is then left unchanged.
  if (result > 32) return true;
  errorCode = result;
  return false;
}

}  // namespace sysops
