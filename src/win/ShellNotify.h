// Telling the shell that files, folders or associations changed. A prefix
// has no shell process that caches folder views between runs (Wine's shell
// reads the file system and registry afresh), so there is nobody to tell:
// the call exists so that the engine's code says when Windows would be told.
#pragma once

#include "win/Types.h"

namespace win {

constexpr LONG SHCNE_CREATE = 0x00000002;
constexpr LONG SHCNE_DELETE = 0x00000004;
constexpr LONG SHCNE_MKDIR = 0x00000008;
constexpr LONG SHCNE_RMDIR = 0x00000010;
constexpr LONG SHCNE_UPDATEDIR = 0x00001000;
constexpr LONG SHCNE_ASSOCCHANGED = 0x08000000;
constexpr UINT SHCNF_IDLIST = 0x0000;
constexpr UINT SHCNF_PATHA = 0x0001;
constexpr UINT SHCNF_FLUSH = 0x1000;

inline void SHChangeNotify(LONG eventId, UINT flags, const char* item1, const char* item2) {
  (void)eventId;
  (void)flags;
  (void)item1;
  (void)item2;
}

}  // namespace win
