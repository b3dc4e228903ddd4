// The handle numbers of the prefix host. Windows keeps files and keys in one
// handle table, so a number names at most one object; here each kind owns a
// range of its own, below the predefined registry keys at 0x80000000.
#pragma once

#include "win/Types.h"

namespace win::prefix {

constexpr DWORD HandleStep = 4;
constexpr HANDLE FirstFileHandle = 0x100;
constexpr HANDLE LastFileHandle = 0x3FFFFFFC;
constexpr HKEY FirstKeyHandle = 0x40000000;
constexpr HKEY LastKeyHandle = 0x7FFFFFFC;

}  // namespace win::prefix
