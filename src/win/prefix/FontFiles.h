// Font files recognised by their signature, as AddFontResource loads them:
// TrueType and OpenType files, TrueType collections and the font resource
// files (.fon, an NE image with FONT resources).
#pragma once

#include <string>

#include "win/Types.h"

namespace win::prefix {

class FileSystem;

// The number of fonts the host file holds; 0 when it is no font file.
int CountFontsInFile(const std::string& hostPath);

// AddFontResource and RemoveFontResource on a prefix. A name without a
// directory is a file of the Fonts folder. Nothing here shows fonts to
// programs: Wine reads the registered ones when its session starts, so both
// only tell whether fileName is a font the system could load.
int AddPrefixFontResource(FileSystem& files, const std::string& windowsDirectory, const std::string& fileName);
BOOL RemovePrefixFontResource(FileSystem& files, const std::string& windowsDirectory, const std::string& fileName);

}  // namespace win::prefix
