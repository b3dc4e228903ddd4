// The active language's messages as the uninstaller reads them: the messages
// file image, a 44-byte record with the ID "!ulo!000" and the dialog font,
// and, when both are appended to the uninstaller program, an 8-byte trailer
// "CMsg" with the file offset where the image starts.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "win/Types.h"

namespace install {

inline constexpr std::string_view UninstallerMessagesID = "!ulo!000";
inline constexpr std::size_t UninstallerMessagesRecordSize = 44;
inline constexpr std::string_view UninstallerMessagesTrailerID = "CMsg";
inline constexpr std::size_t UninstallerMessagesTrailerSize = 8;

// The image of the active language followed by its record: what the ".msg"
// file holds, and what the uninstaller program gets before its trailer.
std::string UninstallerMessages();

// Appends the messages and the trailer at the end of file (open for
// writing). Raises ESysOpsError (message 47) on failure.
void AppendUninstallMessages(win::HANDLE file);

}  // namespace install
