// ExitSetupMsgBox over the engine's message box.
#include "package/dialogs/ExitSetupMsgBox.h"

#include "package/Messages.h"
#include "sysops/MsgBox.h"
#include "win/Constants.h"

namespace package {

// Asks through the engine's message box and compares the answer with IDYES, so every other result
// counts as the wish to stay in setup.
bool ExitSetupMsgBox() {
  return sysops::MsgBox(MessageTable[TMessageId::ExitSetupMessage], MessageTable[TMessageId::ExitSetupCaption],
                        sysops::TMsgBoxType::mbConfirmation, win::MB_YESNO | win::MB_DEFBUTTON2) == win::IDYES;
}

}  // namespace package
