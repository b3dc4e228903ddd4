/*
 * Holds start-up back in a loop of mutex check and warning box until the mutexes are gone or the
 * user gives up.
 */
#include "startup/RunningApplication.h"

#include "package/Messages.h"
#include "package/SetupData.h"
#include "sysops/MsgBox.h"
#include "sysops/Mutexes.h"
#include "win/Abort.h"
#include "win/Api.h"

namespace startup {

void WaitWhileApplicationRuns() {
  // Checked again after every OK, with no limit on the tries.
  while (sysops::CheckForMutexes(package::SetupHeader.RunningMutexes)) {
    const int answer = sysops::MsgBox(package::FmtMsg1(package::TMessageId::ApplicationRunning,
                                                       package::SetupHeader.AppName),
                                      package::MessageTable[package::TMessageId::SetupTitle],
                                      sysops::TMsgBoxType::mbWarning, win::MB_OKCANCEL);
    // Closing the box counts as Cancel.
    if (answer != win::IDOK) win::Abort();
  }
}

}  // namespace startup
