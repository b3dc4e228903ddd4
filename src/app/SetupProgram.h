// What the program entry runs between start-up and shutdown: the main
// window with its steps and the application's message loop. Shared by
// cvsetup and the tests that run the whole engine in the process.
#pragma once

#include "startup/InitSetup.h"

namespace app {

// hasScreen: somebody can see and answer the wizard (a display, or a test's
// driver). Without one, a run that needs the wizard (no "/Silent" or
// "/VerySilent", or a package whose password must be typed) is refused with
// a message before any window is made, and ends with exit code 1.
startup::TSetupProgram SetupProgram(bool hasScreen);

// The restart at the end of a run that asked for one without a loader: the
// system's (on a prefix, what its next boot does). Keeps the other hooks.
void InstallRestartComputer();

}  // namespace app
