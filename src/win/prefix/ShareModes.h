// The share-mode rule of Windows: a new open of a file must allow what every
// open handle already does, and every open handle must allow what the new
// one asks for. Only data access counts (read/execute, write/append, delete);
// an open for attributes only never conflicts.
#pragma once

#include "win/Types.h"

namespace win::prefix {

// Access rights beyond the generic ones of Constants.h, as CreateFile takes them.
constexpr DWORD FILE_READ_DATA = 0x1;
constexpr DWORD FILE_WRITE_DATA = 0x2;
constexpr DWORD FILE_APPEND_DATA = 0x4;
constexpr DWORD FILE_EXECUTE = 0x20;
constexpr DWORD FILE_WRITE_ATTRIBUTES = 0x100;
constexpr DWORD DELETE = 0x10000;
constexpr DWORD GENERIC_EXECUTE = 0x20000000;
constexpr DWORD GENERIC_ALL = 0x10000000;

struct FileAccess {
  bool Read = false;
  bool Write = false;
  bool Delete = false;
  DWORD ShareMode = 0;

  bool HasDataAccess() const { return Read || Write || Delete; }
};

FileAccess AccessOf(DWORD desiredAccess, DWORD shareMode);
// Whether an open asking for `requested` may coexist with an open handle `existing`.
bool SharingAllows(const FileAccess& existing, const FileAccess& requested);
// May the handle change times and attributes (SetFileTime)?
bool MayWriteAttributes(DWORD desiredAccess);

}  // namespace win::prefix
