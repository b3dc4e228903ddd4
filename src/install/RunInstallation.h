// The installation proper: every entry list of the package applied in a
// fixed order, every change logged, the uninstaller and its data written at
// the end; on an error or a cancel request everything logged is rolled back.
#pragma once

namespace install {

// Runs once, when the main window enters the installing step. Success posts
// WM_NextStep to the main window; a failure sets SetupExitCode (4 for an
// error, 5 for a cancel or Abort), rolls back, and terminates the
// application.
void RunInstallation();

// The message that moves the main window to its next step.
constexpr unsigned WM_NextStep = 4924;

}  // namespace install
