// The system's text for a Win32 error code, as the engine shows it in its
// error messages ("The system cannot find the file specified.").
#pragma once

#include <string>

#include "win/Types.h"

namespace win {

// What FormatMessage with FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS
// gives on English Windows, without the closing line break. A code the table
// does not know gives an empty text: every caller shows the code's number
// beside the text, so nothing is lost, and no invented text can mislead.
std::string SysErrorMessage(DWORD code);

}  // namespace win
