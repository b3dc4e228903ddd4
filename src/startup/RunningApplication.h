// The running-application check of start-up: while a mutex that the
// package names (RunningMutexes) exists, the user is asked to close the
// application first.
#pragma once

namespace startup {

// Asks with message 136 (OK and Cancel) while any of the header's mutexes
// exists; OK checks again, anything else stops the run silently.
void WaitWhileApplicationRuns();

}  // namespace startup
