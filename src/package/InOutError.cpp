// "I/O error 23: Data error (cyclic redundancy check)." The system's text is
// left out for a code it does not know; the number alone still says it.
#include "package/InOutError.h"

#include <string>

#include "win/Api.h"
#include "win/SysErrorMessage.h"

namespace package {

namespace {

std::string InOutErrorText(win::DWORD errorCode) {
  std::string text = "I/O error " + std::to_string(errorCode);
  std::string systemText = win::SysErrorMessage(errorCode);
  if (!systemText.empty()) text += ": " + systemText;
  return text;
}

}  // namespace

EInOutError::EInOutError(win::DWORD errorCode) : std::runtime_error(InOutErrorText(errorCode)), ErrorCode(errorCode) {}

void RaiseLastInOutError() { throw EInOutError(win::GetLastError()); }

}  // namespace package
