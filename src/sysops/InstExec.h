// Starting programs and opening documents for the installation, the
// uninstaller and the script: InstExec runs a program (a batch file through
// the command interpreter) and can wait for it, keeping the user interface
// alive through the caller's idle callback; InstShellExec opens a file or
// URL the way the shell does.
#pragma once

#include <functional>
#include <string>

#include "win/Types.h"

namespace sysops {

using TIdleCallback = std::function<void()>;

// While InstExec waits, the idle callback runs at least this often.
constexpr win::DWORD IdleCallbackIntervalMilliseconds = 50;

// False with resultCode = the system's error when the program cannot be
// started. An empty workingDir is the program's own directory. When
// waitUntilTerminated, resultCode is the program's exit code (for a batch
// file, the interpreter's).
bool InstExec(const std::string& fileName, const std::string& params, const std::string& workingDir,
              bool waitUntilTerminated, bool waitUntilIdle, int showCmd, const TIdleCallback& idleCallback,
              win::DWORD& resultCode);

// False with errorCode = ShellExecute's result (32 or less) on failure. An
// empty workingDir is the file's own directory.
bool InstShellExec(const std::string& fileName, const std::string& params, const std::string& workingDir, int showCmd,
                   win::DWORD& errorCode);

}  // namespace sysops
