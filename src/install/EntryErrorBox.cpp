// The Abort/Retry/Ignore box of the installation steps.
#include "install/EntryErrorBox.h"

#include "package/Messages.h"
#include "sysops/MsgBox.h"
#include "win/Abort.h"
#include "win/Constants.h"

namespace install {

// Maps the three buttons onto two results and an exception, so a caller can loop while this
// returns true and give up its step on false.
bool AbortRetryIgnoreBox(const std::string& text, package::TMessageId question) {
  const int answer = sysops::MsgBox(text + "\r\n\r\n" + package::MessageTable[question], "",
                                    sysops::TMsgBoxType::mbError, win::MB_ABORTRETRYIGNORE);
  if (answer == win::IDABORT) win::Abort();
  return answer == win::IDRETRY;
}

}  // namespace install
