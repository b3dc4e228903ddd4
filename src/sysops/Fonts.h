// Taking back the registration of a font an installation registered.
#pragma once

#include <string>

namespace sysops {

constexpr const char* Win9xFontsKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Fonts";

// Removes fontName from the font table of the system family (the Fonts key
// on the 95 family, WIN.INI's [Fonts] on NT) and unloads fontFilename.
void UnregisterFont(const std::string& fontName, const std::string& fontFilename);

}  // namespace sysops
