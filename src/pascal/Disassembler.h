// A readable listing of compiled code (cvscript dis): the header, the
// imports and globals, and each procedure's instructions with their offsets.
#pragma once

#include <string>

namespace pascal {

// The listing, or an error line naming the damage when the code does not load.
std::string Disassemble(const std::string& code);

}  // namespace pascal
