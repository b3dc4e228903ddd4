// The restart privilege of the NT family needs no asking here: the system
// layer has no tokens, and whoever runs the engine owns the machine it
// restarts (on a prefix, the restart performs what the next boot would).
#include "sysops/RebootWindows.h"

#include "sysops/MsgBox.h"
#include "sysops/OperationErrors.h"
#include "win/Api.h"

namespace sysops {

void RebootWindows() {
  if (!win::ExitWindowsEx(win::EWX_REBOOT, 0))
    MsgBox(FmtOperationMessage(TOperationMessage::RestartFailed), FmtOperationMessage(TOperationMessage::ErrorCaption),
           TMsgBoxType::mbWarning, win::MB_OK);
}

}  // namespace sysops
