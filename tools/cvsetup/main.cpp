// cvsetup: the setup engine.
//
//   cvsetup [/SL4 WINDOW PACKAGE SETUPOFFSET DATAOFFSET] [SWITCHES...]
//
// It runs on the prefix that WINEPREFIX names (else ~/.wine), made first
// when there is none, with the Windows command line built from its own
// arguments: started from beside a SETUP.0 (a link to cvsetup there), or by
// cvload with "/SL4". Switches: /Silent, /VerySilent, /NoRestart, /NoIcons,
// /NoCancel, /Lang=, /Components=, /LoadInf=, /SaveInf=, /DIR=, /GROUP=.
//
// With a screen (a display, or a Qt platform named) it shows the wizard, its
// windows and boxes there. Without one:
// - /Silent and /VerySilent install as they do with a screen, the progress
//   page simply unseen;
// - a run that needs the wizard (no silent switch, or a package whose
//   password must be typed) is refused with a message saying so and ends
//   with exit code 1, since nobody could answer it;
// - message boxes are written to standard error and their questions
//   answered on standard input (at its end a box closes with Cancel, else
//   with its default button);
// - no dialog is offered: the language is the one start-up chose, and a
//   disk that is not found ends the run.
// Exit codes: 0 done; 1 start-up failed or was stopped; 2 the user quit
// before the installation ended; 3 an error after it; 4 an error during it;
// 5 it was cancelled.
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "ConsoleMsgBoxPresenter.h"
#include "app/SetupProgram.h"
#include "app/SetupUserInterface.h"
#include "startup/InitSetup.h"
#include "ui/Application.h"
#include "ui/qt/ChooseWidgetset.h"
#include "win/Api.h"
#include "win/prefix/HostLocale.h"
#include "win/prefix/PrefixHost.h"
#include "win/prefix/WindowsCommandLine.h"

namespace {

// The program's file as it was started, so that a link to cvsetup beside a
// SETUP.0 finds it; a name found through PATH is the running file.
std::string ProgramFile(const char* argument0) {
  const std::string started = argument0 ? argument0 : "";
  if (started.find('/') == std::string::npos) return std::string();
  return std::filesystem::absolute(started).lexically_normal().string();
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv, argv + argc);
  win::prefix::PrefixHostOptions options;
  options.ThirtyTwoBitProcess = true;
  options.CreateIfMissing = true;
  options.CommandLine =
      win::prefix::WindowsCommandLine(arguments, win::prefix::CodePage(win::prefix::HostUserLocale().AnsiCodePage));
  options.ProgramFile = ProgramFile(argc > 0 ? argv[0] : nullptr);
  try {
    win::InstallHost(win::prefix::OpenPrefixHost(win::prefix::DefaultPrefixLayout(), options));
  } catch (const std::exception& error) {
    std::cerr << "cvsetup: " << error.what() << '\n';
    return 1;
  }
  const bool onScreen = ui::QtDisplayAvailable();
  ui::InstallWidgetset(ui::ChooseWidgetset(win::GetACP()));
  if (onScreen)
    app::InstallSetupUserInterface();
  else
    sysops::InstallMsgBoxPresenter(
        std::make_unique<cvsetup::TConsoleMsgBoxPresenter>(std::cin, std::cerr, win::GetACP()));
  app::InstallRestartComputer();
  const int exitCode = startup::SetupMain(app::SetupProgram(onScreen));
  // The forms go while their widgetset is there; the registry is saved when
  // the host goes.
  ui::ResetApplication();
  ui::InstallWidgetset(nullptr);
  win::InstallHost(nullptr);
  return exitCode;
}
