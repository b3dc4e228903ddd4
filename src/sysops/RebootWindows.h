// Restarting Windows at the end of an installation that needs it.
#pragma once

namespace sysops {

// Asks the system to restart; when it refuses, tells the user to restart
// (message 61, caption message 63).
void RebootWindows();

}  // namespace sysops
