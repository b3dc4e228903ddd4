// What a FileSystem holds, shared by the files that implement its calls.
#pragma once

#include <sys/stat.h>

#include <mutex>
#include <optional>
#include <string>

#include "win/ErrorCodes.h"
#include "win/prefix/CodePage.h"
#include "win/prefix/Drives.h"
#include "win/prefix/FileHandles.h"
#include "win/prefix/FileSystem.h"
#include "win/prefix/InUseLocks.h"
#include "win/prefix/PathResolver.h"
#include "win/prefix/PrefixLayout.h"
#include "win/prefix/WindowsPath.h"

namespace win::prefix {

struct FileSystem::State {
  State(const PrefixLayout& layout, const CodePage& codePage, bool redirectSystem32);

  // GetFullPathName, then the host path. ERROR_SUCCESS or the error code.
  DWORD Resolve(const std::string& name, ResolvedPath& resolved);
  // Would an open of the file at hostPath asking for `access` conflict with
  // our own handles or another process's lock? False for what is not a regular file.
  bool InUse(const std::string& hostPath, const FileAccess& access) const;
  std::optional<std::string> WindowsPathOf(const std::string& hostPath) const;

  std::mutex Mutex;
  CodePage Ansi;
  Drives DriveTable;
  PathResolver Resolver;
  FileHandles Handles;
  InUseLocks Locks;
  CurrentDirectories Current;
  mode_t Umask;
};

// The error for a path whose last component is missing.
inline DWORD NotFoundError(const ResolvedPath& resolved) {
  return resolved.ParentExists ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND;
}

// stat, or lstat for a dangling symlink.
bool StatEntry(const std::string& hostPath, struct stat& st);

}  // namespace win::prefix
