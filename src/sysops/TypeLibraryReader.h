// What the registration of a type library needs to know of it, read from
// its file: a type library in the MSFT format, as a file of its own (.tlb)
// or as the TYPELIB resource of a PE image (Wine's own .tlb files and most
// .dll and .ocx servers). Outside data: every offset is checked against the
// file before it is followed, and anything damaged means "no type library".
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "win/Types.h"

namespace sysops {

// SYSKIND
constexpr win::DWORD SYS_WIN16 = 0;
constexpr win::DWORD SYS_WIN32 = 1;
constexpr win::DWORD SYS_MAC = 2;
constexpr win::DWORD SYS_WIN64 = 3;

// TYPEKIND and the TYPEFLAGS the registration looks at
constexpr win::DWORD TKIND_INTERFACE = 3;
constexpr win::DWORD TKIND_DISPATCH = 4;
constexpr win::DWORD TYPEFLAG_FDUAL = 0x40;
constexpr win::DWORD TYPEFLAG_FOLEAUTOMATION = 0x100;

struct TTypeInfoSummary {
  win::DWORD Kind = 0;
  win::DWORD Flags = 0;
  std::string Guid;  // "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}"
  std::string Name;
};

struct TTypeLibrary {
  // TLIBATTR
  std::string Guid;
  win::WORD MajorVersion = 0;
  win::WORD MinorVersion = 0;
  win::LCID Lcid = 0;
  win::DWORD SysKind = 0;
  win::WORD LibFlags = 0;
  // GetDocumentation(-1)
  std::string Name;
  std::string DocString;
  std::string HelpFile;
  std::vector<TTypeInfoSummary> TypeInfos;
};

// The type library in bytes (a file's whole content); nothing when it holds
// none this reader knows.
std::optional<TTypeLibrary> ReadTypeLibrary(std::string_view bytes);

}  // namespace sysops
