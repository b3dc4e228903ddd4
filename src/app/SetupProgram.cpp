/*
 * Builds the callbacks that start the main window and run the message loop, and swaps in the
 * restart hook.
 */
#include "app/SetupProgram.h"

#include <stdexcept>
#include <utility>

#include "package/SetupData.h"
#include "startup/RunState.h"
#include "startup/StartupHooks.h"
#include "sysops/RebootWindows.h"
#include "ui/Application.h"
#include "wizard/main/Main.h"

namespace app {

namespace {

// A wizard nobody sees would wait for ever; the user gets told what works.
void RefuseTheWizardWithoutAScreen() {
  if (package::SetupHeader.InstallMode != package::imNormal) return;
  // Normal mode despite a silent switch means the switch did not take effect, so advising /Silent
  // again would not help.
  if (startup::CmdSilent || startup::CmdVerySilent)
    throw std::runtime_error(
        "This installation needs its password, which can only be typed into the setup wizard, and there is no "
        "display to show the wizard on. Run Setup where a display is available");
  throw std::runtime_error(
      "There is no display to show the setup wizard on. Run Setup with /Silent or /VerySilent to install without "
      "the wizard, or where a display is available");
}

}  // namespace

startup::TSetupProgram SetupProgram(bool hasScreen) {
  startup::TSetupProgram program;
  // The install mode is checked when this runs, not when it is built; a throw keeps the main
  // window from starting.
  program.StartMainWindow = [hasScreen] {
    if (!hasScreen) RefuseTheWizardWithoutAScreen();
    wizard::StartMainWindow();
  };
  program.RunMessageLoop = [] { ui::Application().Run(); };
  return program;
}

void InstallRestartComputer() {
  // Starts from the current hooks, since a fresh set would lose the others.
  startup::TStartupHooks hooks = startup::StartupHooks();
  hooks.RestartComputer = &sysops::RebootWindows;
  startup::SetStartupHooks(std::move(hooks));
}

}  // namespace app
