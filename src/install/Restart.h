// Whether the installation will need a restart, decided when it starts: the
// script's NeedRestart, then the selected components and tasks that ask for
// one. (Files that can only be replaced at the restart set RestartNeeded
// later; start-up sets it for RestartAlways.)
#pragma once

namespace install {

// Sets startup::RestartNeeded; lets the user interface work (PollUserEvents)
// after each of the three checks, so a cancel request raises win::EAbort.
void DetermineRestartNeed();

}  // namespace install
