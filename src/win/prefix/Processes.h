// The processes the engine starts, as CreateProcess, the wait functions,
// GetExitCodeProcess and CloseHandle see them.
//
// How a command line becomes a host process: the line is split by the
// Windows rules (CommandLineArguments.h). The program is the application
// name when one is given, else the first argument, with ".exe" added when it
// has no extension (and, as host programs have none, then as written). A
// name without a directory is searched in the current directory, the system
// directory, the Windows directory and the directories of the process's
// PATH. The Windows path found is mapped to a host file through the prefix's
// drives (dosdevices/c: is drive_c, z: is /, ...). A host program (ELF or
// "#!") is started directly with the other arguments; a Windows program
// ("MZ") through Wine's loader, with its Windows path as Wine's first
// argument, when Wine is installed; anything else fails with
// ERROR_BAD_EXE_FORMAT. A program named in the system directory but not in
// the prefix (cmd.exe, regsvr32.exe, ...) is left to Wine, which has them
// built in, and so is COMMAND.COM, for which Wine's cmd.exe stands in
// (CommandInterpreter.h says how a command reaches it). Every child gets the
// host environment with WINEPREFIX naming the prefix, and the working
// directory mapped the same way. Arguments are passed as written, converted
// to UTF-8: Windows paths in them are not translated, and Wine quotes them
// anew for the program's command line.
//
// A process started through Wine counts as ended when its Wine session has
// ended too: Wine writes the registry files when its server exits, and until
// then they lack what the program wrote and the engine may not save its own
// changes. The first wait that sees the session over calls AfterSession.
#pragma once

#include <sys/types.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "win/Host.h"
#include "win/prefix/CodePage.h"

namespace win::prefix {

class FileSystem;

class Processes {
 public:
  struct Settings {
    std::string PrefixDirectory;  // host path
    std::string SystemDirectory;  // as the engine sees it (C:\windows\system32)
    std::string WindowsDirectory;
    // The process's PATH variable (Windows paths separated by ';').
    std::function<std::optional<std::string>()> SearchPath;
    // Saves what the engine changed before a program may read it.
    std::function<void()> BeforeStart;
    // Takes in what a Wine session wrote, once it has ended.
    std::function<void()> AfterSession;
  };

  Processes(FileSystem& files, const CodePage& ansi, Settings settings);
  Processes(const Processes&) = delete;
  Processes& operator=(const Processes&) = delete;
  ~Processes();

  // Same contracts as the process methods of win::Host.
  BOOL CreateProcess(const std::string& applicationName, const std::string& commandLine, BOOL inheritHandles,
                     DWORD creationFlags, const std::string& currentDirectory, const STARTUPINFO& startupInfo,
                     PROCESS_INFORMATION& processInformation);
  DWORD WaitForMultipleObjects(const std::vector<HANDLE>& handles, BOOL waitAll, DWORD milliseconds);
  BOOL GetExitCodeProcess(HANDLE process, DWORD& exitCode);
  DWORD WaitForInputIdle(HANDLE process, DWORD milliseconds);

  bool Owns(HANDLE handle) const;
  BOOL CloseHandle(HANDLE handle);

 private:
  struct Child;
  struct Program;

  std::optional<Program> FindProgram(const std::string& applicationName, const std::string& commandLine);
  std::optional<std::string> FindModule(const std::string& name);
  bool Signalled(Child& child);
  void ReapDetached();

  FileSystem& Files;
  const CodePage& Ansi;
  Settings Places;
  HANDLE NextHandle;
  std::map<HANDLE, std::shared_ptr<Child>> Handles;
  // Children all of whose handles are closed while they still run; reaped later.
  std::vector<std::shared_ptr<Child>> Detached;
};

}  // namespace win::prefix
