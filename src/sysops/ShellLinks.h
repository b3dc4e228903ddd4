// Shortcuts (.lnk files) for the icons an installation creates.
#pragma once

#include <string>

#include "win/Types.h"

namespace sysops {

// Writes the shortcut fileName to shortcutTo. The working directory, icon,
// description and hot key are set only when given (not empty, not 0); the
// arguments always. True when the file was saved.
bool CreateShellLink(const std::string& fileName, const std::string& description, const std::string& shortcutTo,
                     const std::string& parameters, const std::string& workingDir, const std::string& iconFilename,
                     int iconIndex, int showCmd, win::WORD hotKey);

}  // namespace sysops
