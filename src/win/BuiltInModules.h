// The system libraries the module table has built in, with our own
// implementations of the functions the engine and its scripts take from
// them, and the libraries the engine writes for itself.
#pragma once

#include <string>
#include <vector>

#include "win/Modules.h"

namespace win {

// Which Windows an export exists on: the first version of each family that
// has it, packed as (major << 24) | (minor << 16) | build. NeverOnThisFamily
// where the family never had it.
constexpr DWORD NeverOnThisFamily = 0xFFFFFFFFu;

struct BuiltInModuleExport {
  std::string Name;
  FARPROC Address = nullptr;
  DWORD MinNTVersion = 0;
  DWORD MinWinVersion = 0;
};

struct BuiltInModule {
  std::string Name;  // lower case, with extension
  // A system library is found by its name alone, or in the system
  // directory, with no file; the engine's own libraries only as a file that
  // exists where the engine wrote it.
  bool SystemLibrary = false;
  // Loaded from the start of the process and never unloaded.
  bool LoadedAtStart = false;
  std::vector<BuiltInModuleExport> Exports;
};

// The table of a new process.
std::vector<BuiltInModule> DefaultBuiltInModules();

}  // namespace win
