// The one setting the engine changes in a program information file (.pif),
// the shortcut Windows makes for a DOS program: whether its window closes
// when the program ends.
#pragma once

#include <string>

namespace sysops {

// Sets the "close on exit" flag (bit 0x10 of the byte at offset 99) to
// closeOnExit. False when the file cannot be opened, read or written, or is
// too short to be a program information file (under 369 bytes).
bool ModifyPifFile(const std::string& fileName, bool closeOnExit);

}  // namespace sysops
