// What LoadLibrary and GetModuleFileName need of the host: its own shared
// objects, loaded with dlopen, and the file of the running program.
#pragma once

#include <memory>
#include <string>

#include "win/Host.h"

namespace win::prefix {

// The ELF shared object at hostPath, loaded now with every symbol bound.
// Null with ERROR_MOD_NOT_FOUND when there is no such file and
// ERROR_BAD_EXE_FORMAT when it is no ELF file or the loader refuses it (a
// Windows DLL, another machine's library, a program).
std::unique_ptr<HostLibrary> LoadHostSharedObject(const std::string& hostPath);

// The host path of the running program's file.
std::string RunningProgramFile();

}  // namespace win::prefix
