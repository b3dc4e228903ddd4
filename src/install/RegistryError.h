// The failure of a registry call of the installation, as the user reads it:
// which key could not be created, opened or written, then the function, its
// error code and the system's text.
#pragma once

#include <string>

#include "win/Types.h"

namespace install {

enum class TRegErrorKind { SetValue, CreateKey, OpenKey };

// "HKEY_LOCAL_MACHINE" and the rest, by the low bits of the predefined
// handle; the number in hexadecimal for any other handle.
std::string RegRootKeyName(win::HKEY rootKey);

// Raises ESetupError: message 58, 53 or 57 (root name, subkey), two line
// breaks, message 47 with RegSetValueEx, RegCreateKeyEx or RegOpenKeyEx.
[[noreturn]] void RegistryError(TRegErrorKind kind, win::HKEY rootKey, const std::string& subkey,
                                win::LONG errorCode);

}  // namespace install
