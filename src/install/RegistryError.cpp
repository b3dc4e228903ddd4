// The registry errors of the installation.
#include "install/RegistryError.h"

#include <array>
#include <cstdio>

#include "package/Messages.h"
#include "startup/SetupErrors.h"
#include "win/SysErrorMessage.h"

namespace install {

namespace {

using package::TMessageId;

// Turns a failed registry call into the setup error the user reads. RegistryError picks message
// and function name by kind, adds the readable root key name and the system's text for the code,
// and throws. The names stand in the order of the handles' low bits, so a name's position is its
// lookup key.
constexpr std::array<const char*, 7> RootKeyNames = {
    "HKEY_CLASSES_ROOT", "HKEY_CURRENT_USER",   "HKEY_LOCAL_MACHINE", "HKEY_USERS",
    "HKEY_PERFORMANCE_DATA", "HKEY_CURRENT_CONFIG", "HKEY_DYN_DATA"};

struct TRegErrorText {
  TMessageId Message;
  const char* Function;
};

TRegErrorText ErrorText(TRegErrorKind kind) {
  switch (kind) {
    case TRegErrorKind::SetValue:
      return {TMessageId::RegValueWriteFailed, "RegSetValueEx"};
    case TRegErrorKind::CreateKey:
      return {TMessageId::RegKeyCreateFailed, "RegCreateKeyEx"};
    case TRegErrorKind::OpenKey:
      break;
  }
  return {TMessageId::RegKeyOpenFailed, "RegOpenKeyEx"};
}

}  // namespace

std::string RegRootKeyName(win::HKEY rootKey) {
  // HKEY_LOCAL_MACHINE, 0x80000002, gives index 2. 0x80000007 gives 7, past the seven names, and
  // comes out as "$80000007". The lower bound is tested too, since a smaller handle would wrap
  // around in the subtraction.
  const win::DWORD index = rootKey - 0x80000000u;
  if (rootKey >= 0x80000000u && index < RootKeyNames.size()) return RootKeyNames[index];
  char number[16];
  std::snprintf(number, sizeof number, "$%x", static_cast<unsigned>(rootKey));
  return number;
}

void RegistryError(TRegErrorKind kind, win::HKEY rootKey, const std::string& subkey, win::LONG errorCode) {
  const TRegErrorText text = ErrorText(kind);
  const auto code = static_cast<win::DWORD>(errorCode);
  throw startup::ESetupError(package::FmtMsg(text.Message, {RegRootKeyName(rootKey), subkey}) + "\r\n\r\n" +
                             package::FmtMsg(TMessageId::FunctionFailed,
                                             {text.Function, std::to_string(code), win::SysErrorMessage(code)}));
}

}  // namespace install
