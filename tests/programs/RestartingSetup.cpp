// cvsetup with the one step of its main window that a loader sees: the end
// of a very silent run, which restarts unless "/NoRestart" was given when the
// package needs a restart. The loader's tests run it in place of cvsetup
// while the wizard does not exist yet. It prints what the engine took from
// the loader's arguments.
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "startup/InitSetup.h"
#include "startup/RunState.h"
#include "win/Api.h"
#include "win/prefix/HostLocale.h"
#include "win/prefix/PrefixHost.h"
#include "win/prefix/WindowsCommandLine.h"

int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv, argv + argc);
  win::prefix::PrefixHostOptions options;
  options.CommandLine =
      win::prefix::WindowsCommandLine(arguments, win::prefix::CodePage(win::prefix::HostUserLocale().AnsiCodePage));
  options.ProgramFile = std::filesystem::absolute(argv[0]).lexically_normal().string();
  try {
    win::InstallHost(win::prefix::OpenPrefixHost(win::prefix::DefaultPrefixLayout(), options));
  } catch (const std::exception& error) {
    std::cerr << "restarting-cvsetup: " << error.what() << '\n';
    return 1;
  }
  startup::TSetupProgram program;
  program.StartMainWindow = [] {
    std::cout << "LoaderMode " << startup::LoaderMode << "\nLoaderWindow " << startup::LoaderWindow
              << "\nSourceExeFilename " << startup::SourceExeFilename << "\nSetupDataOffset "
              << startup::SetupDataOffset << "\nFileDataOffset " << startup::FileDataOffset << '\n';
    startup::RestartSystem = startup::RestartNeeded && !startup::CmdNoRestart;
  };
  const int exitCode = startup::SetupMain(program);
  win::InstallHost(nullptr);
  return exitCode;
}
