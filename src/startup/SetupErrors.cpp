/*
 * Offers two ways to fail: InternalError throws an exception carrying its text for a caller to
 * show, while the AbortStartup overloads show their box at once and then abort silently, so the
 * user sees one message. ShowExceptionMessage displays the text of a caught exception.
 */
#include "startup/SetupErrors.h"

#include "package/Messages.h"
#include "startup/VersionText.h"
#include "sysops/MsgBox.h"
#include "sysops/PathHelpers.h"
#include "win/Abort.h"
#include "win/Api.h"

namespace startup {

void InternalError(const std::string& text) {
  throw ESetupError(package::FmtMsg1(package::TMessageId::InternalError, text));
}

namespace {

[[noreturn]] void ShowAndAbort(const std::string& text) {
  // The box must come first, because Abort does not return.
  sysops::MsgBox(text, "", sysops::TMsgBoxType::mbError, win::MB_OK);
  win::Abort();
}

}  // namespace

void AbortStartup(package::TMessageId id) { ShowAndAbort(package::FmtMsg(id, {})); }

void AbortStartup(package::TMessageId id, const std::string& arg) { ShowAndAbort(package::FmtMsg1(id, arg)); }

void AbortStartup(package::TMessageId id, const std::string& platform, std::uint32_t version,
                  std::uint16_t servicePack) {
  // The platform name fills the message's first argument, the formatted version its second.
  ShowAndAbort(package::FmtMsg(id, {platform, VersionText(version, servicePack)}));
}

void ShowExceptionMessage(const std::string& text) {
  sysops::MsgBox(sysops::AddPeriod(text), package::MessageTable[package::TMessageId::ErrorCaption],
                 sysops::TMsgBoxType::mbError, win::MB_OK);
}

}  // namespace startup
