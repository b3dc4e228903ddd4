// What loading the libraries a run writes for itself takes: the file
// written from memory, then loaded without the system's error box.
#pragma once

#include <string>

#include "win/Modules.h"

namespace startup {

// Writes bytes to a new file (replacing one of that name); raises message 47
// when the system refuses.
void WriteFileFromMemory(const std::string& fileName, const std::string& bytes);
// LoadLibrary with the system's open-file error box suppressed; the error
// mode is restored, the last error kept.
win::HMODULE LoadLibraryQuiet(const std::string& fileName);

}  // namespace startup
