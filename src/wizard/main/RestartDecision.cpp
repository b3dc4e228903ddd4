// The restart decision of a run that needs a restart.
#include "wizard/main/RestartDecision.h"

#include "package/MessageIds.h"
#include "package/SetupData.h"
#include "startup/RunState.h"
#include "sysops/MsgBox.h"
#include "win/Constants.h"
#include "wizard/texts/WizardTexts.h"

namespace wizard {

// In normal mode only the radio button counts and CmdNoRestart is not consulted. In silent mode
// CmdNoRestart also suppresses the question, so a run started with it is not held up by a message
// box.
bool DecideRestartSystem(bool yesRadioChecked) {
  switch (package::SetupHeader.InstallMode) {
    case package::imNormal:
      return yesRadioChecked;
    case package::imSilent:
      if (startup::CmdNoRestart) return false;
      return sysops::MsgBox(FmtSetupMessage(package::TMessageId::SilentRestartQuestion), "",
                            sysops::TMsgBoxType::mbConfirmation, win::MB_YESNO) == win::IDYES;
    case package::imVerySilent:
      break;
  }
  // Very silent mode ends here: it restarts without asking unless CmdNoRestart is set.
  return !startup::CmdNoRestart;
}

}  // namespace wizard
