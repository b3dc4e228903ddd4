// The program entry: start-up in a protected region, the message loop,
// shutdown; every failure shown unless it is the silent abort.
#include <exception>

#include "startup/InitSetup.h"
#include "startup/RunState.h"
#include "startup/SetupErrors.h"
#include "win/Abort.h"

namespace startup {

namespace {

// Runs step; true when it ended normally. An exception is shown unless it
// is the silent abort.
template <class Step>
bool Guarded(Step step) {
  try {
    step();
    return true;
  } catch (const win::EAbort&) {
    return false;
  } catch (const std::exception& error) {
    ShowExceptionMessage(error.what());
    return false;
  }
}

}  // namespace

int SetupMain(const TSetupProgram& program) {
  const bool started = Guarded([&] {
    InitSetup();
    if (program.StartMainWindow) program.StartMainWindow();
  });
  if (!started) {
    // What went wrong was shown already; a second failure would only hide it.
    try {
      ShutdownSetup();
    } catch (const std::exception&) {
    }
    return 1;
  }
  if (program.RunMessageLoop) Guarded(program.RunMessageLoop);
  Guarded(ShutdownSetup);
  return SetupExitCode;
}

}  // namespace startup
