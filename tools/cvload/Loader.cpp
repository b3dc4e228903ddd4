/*
 * Runs the setup engine as a child process and acts on what it reports. The package's offsets and
 * Windows path are worked out first, then a message window is made whose handle goes to the engine
 * on its command line. Messages are dispatched until the engine ends and the queue is empty; only
 * then is a requested restart carried out. Failures leave as exceptions, so a returned value is
 * the engine's own exit code.
 */
#include "Loader.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "PackageFile.h"
#include "RestartPrefix.h"
#include "startup/LoaderNotifications.h"
#include "win/LastError.h"
#include "win/RemoteWindows.h"
#include "win/SysErrorMessage.h"
#include "win/prefix/FreshPrefix.h"
#include "win/prefix/HostChild.h"
#include "win/prefix/WindowSockets.h"

namespace cvload {

namespace {

namespace fs = std::filesystem;

// How often the loop looks whether the engine has ended, between messages.
constexpr win::DWORD PollMilliseconds = 50;

// cvsetup beside this program; empty when there is none.
std::string CvsetupBeside() {
  std::error_code error;
  // On Linux this link names the running program's file, whatever the current directory or the way
  // it was called.
  const fs::path self = fs::read_symlink("/proc/self/exe", error);
  if (error) return std::string();
  const fs::path beside = self.parent_path() / "cvsetup";
  return fs::is_regular_file(beside, error) ? beside.string() : std::string();
}

// An argument as a shell would take it back.
std::string ShellWord(const std::string& argument) {
  // An empty argument needs quotes as well, or it would vanish from the printed command.
  const bool plain = !argument.empty() && argument.find_first_not_of(
                                              "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"
                                              "_-+=.,:/\\@%") == std::string::npos;
  if (plain) return argument;
  std::string quoted = "'";
  // A single quote cannot stand inside single quotes, so each one closes the string, adds an
  // escaped quote and opens it again: it's becomes 'it'\''s'.
  for (char c : argument) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

std::string CommandText(const std::vector<std::string>& arguments) {
  std::string text;
  for (const std::string& argument : arguments) text += (text.empty() ? "" : " ") + ShellWord(argument);
  return text;
}

}  // namespace

int RunLoader(const TLoaderArguments& arguments, std::ostream& err) {
  const win::prefix::PrefixLayout prefix = win::prefix::DefaultPrefixLayout();
  // Comes first so that an unusable package is refused before a prefix is made or a process
  // started.
  const package::TPackageOffsets offsets = ReadPackageOffsets(arguments.Package);
  // The engine would make it too, but the package's Windows path needs the drives first.
  if (!win::prefix::PrefixExists(prefix)) win::prefix::CreateFreshPrefix(prefix);
  const std::string packagePath = PackageWindowsPath(prefix, arguments.Package);

  // Has to precede CreateMessageWindow, so that the window is made on this transport.
  win::InstallWindowTransport(win::prefix::CreateSocketWindowTransport());
  // The window's handler writes to this flag by reference, so it is declared before the window and
  // outlives it.
  bool restartRequested = false;
  std::unique_ptr<win::TMessageWindow> window =
      win::CreateMessageWindow([&](win::HWND, win::UINT msg, win::WPARAM wParam, win::LPARAM lParam) {
        if (msg != startup::LoaderMessage) return win::LRESULT{0};
        if (wParam == startup::LoaderLanguageActivated) {
          if (arguments.Verbose) err << "cvload: the engine activated language entry " << lParam << '\n';
        } else if (wParam == startup::LoaderRestartRequest) {
          restartRequested = true;
          if (arguments.Verbose) err << "cvload: the engine asks for a restart\n";
        }
        return win::LRESULT{0};
      });
  if (!window)
    throw std::runtime_error("cannot make the loader's window in " + win::prefix::UserWindowDirectory() + ": " +
                             win::SysErrorMessage(win::GetLastError()));

  win::prefix::HostSpawnRequest request;
  request.Program = arguments.Cvsetup.empty() ? CvsetupBeside() : arguments.Cvsetup;
  if (request.Program.empty()) {
    request.Program = "cvsetup";
    // A bare name is looked up on PATH; a path given by the user or found beside this program is
    // used as it stands.
    request.SearchPath = true;
  }
  // The program's own name comes first, as argv[0]. The engine's arguments follow by position:
  // handle, package, setup data offset, file data offset.
  request.Arguments = {request.Program,
                       "/SL4",
                       std::to_string(window->Handle()),
                       packagePath,
                       std::to_string(offsets.SetupDataOffset),
                       std::to_string(offsets.FileDataOffset)};
  request.Arguments.insert(request.Arguments.end(), arguments.Switches.begin(), arguments.Switches.end());
  request.Environment = win::prefix::ChildEnvironment(prefix.Directory);
  if (arguments.Verbose) err << "cvload: starting " << CommandText(request.Arguments) << '\n';

  std::unique_ptr<win::prefix::HostChild> engine;
  try {
    engine = std::make_unique<win::prefix::HostChild>(request);
  } catch (const std::runtime_error& error) {
    throw std::runtime_error(std::string("cannot start the engine ") + error.what());
  }
  // Empty while the engine runs. The loop tests whether there is a value, not what it is, so exit
  // code 0 ends it too. Each round waits in DispatchMessages for up to PollMilliseconds.
  std::optional<win::DWORD> ended;
  while (!(ended = engine->ExitCode())) window->DispatchMessages(PollMilliseconds);
  const win::DWORD exitCode = *ended;
  engine.reset();
  // What the engine sent without waiting may still be on its way.
  while (window->DispatchMessages(0) != 0) {
  }
  window.reset();
  if (arguments.Verbose) err << "cvload: the engine ended with exit code " << exitCode << '\n';

  // Tested only after the queue has been drained, because the request may be among the last
  // messages. If the restart throws, the engine's exit code is not returned.
  if (restartRequested) {
    RestartPrefix(prefix);
    err << "cvload: restarted the prefix in " << prefix.Directory << ", as the installation asked.\n";
  }
  return static_cast<int>(exitCode);
}

}  // namespace cvload
