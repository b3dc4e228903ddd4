// What kind of program a host file is, by its first bytes: one the host runs
// itself (an ELF file or a "#!" script) or a Windows one ("MZ"), which only
// Wine runs.
#pragma once

#include <string>

namespace win::prefix {

enum class ProgramKind { Host, Windows, None };

ProgramKind ProgramKindOf(const std::string& hostPath);

}  // namespace win::prefix
