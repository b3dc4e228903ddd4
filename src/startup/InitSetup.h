// The start and the end of a run: InitSetup turns the command line into a
// loaded setup run, ShutdownSetup undoes what the run left behind, and
// SetupMain is the program entry around both.
#pragma once

#include <functional>

namespace startup {

// Reads the command line and the package, chooses the language, checks the
// system and the rights, creates the temporary directory, loads the
// libraries, starts the script and prepares the lists and sizes of the
// wizard. Raises an exception with the text to show, or the silent abort
// (win::EAbort) after a box it showed itself or when the user stopped.
void InitSetup();

// Ends the script, deletes the files and directories the run listed, frees
// the extractor and the libraries, deletes the temporary directory, and
// restarts Windows when the run asked for it.
void ShutdownSetup();

// What the program entry runs besides start-up and shutdown, once the user
// interface exists: the main window (created after InitSetup, the first
// step taken) and the application's message loop. Either may be empty.
struct TSetupProgram {
  std::function<void()> StartMainWindow;
  std::function<void()> RunMessageLoop;
};

// The program entry: returns the exit code, 1 when start-up failed or was
// stopped (after the box, if any, and ShutdownSetup), else SetupExitCode.
int SetupMain(const TSetupProgram& program = {});

}  // namespace startup
