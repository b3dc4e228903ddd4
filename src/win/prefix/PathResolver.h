// Windows paths to host paths: the drive from dosdevices/, then every
// component looked up case-insensitively in its host directory (an exact-case
// name wins over other spellings; a missing name keeps the case given), with
// the 32-bit view of C:\windows\system32 when asked for.
//
// A cache remembers which host name a folded name resolved to in a directory.
// An entry is only a hint: it is verified with lstat on every use, and a miss
// scans the directory, so a stale entry can cost a scan but never give a
// wrong answer. Deletes and renames made through the file system forget their
// entries so that the cache does not grow stale.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "win/Types.h"
#include "win/prefix/CodePage.h"
#include "win/prefix/Drives.h"

namespace win::prefix {

struct ResolvedPath {
  std::string HostPath;        // existing components in their host case, the rest as given
  std::string ParentHostPath;  // equal to HostPath for the root of a drive
  std::string HostName;        // the last component as on the host (or as given)
  std::string GivenName;       // the last component as given, in UTF-8
  bool Exists = false;         // the last component exists (possibly as a dangling symlink)
  bool ParentExists = false;   // the parent exists and is a directory
  bool IsRoot = false;
};

class PathResolver {
 public:
  PathResolver(const Drives& drives, const CodePage& codePage, bool redirectSystem32);

  // fullPath as made by MakeFullPath. ERROR_SUCCESS, or ERROR_BAD_NETPATH,
  // ERROR_INVALID_NAME, ERROR_PATH_NOT_FOUND (no such drive).
  DWORD Resolve(const std::string& fullPath, ResolvedPath& resolved);

  // A host path that was deleted or renamed: forget it and everything below it.
  void Forget(const std::string& hostPath);

 private:
  enum class Lookup { Found, Missing, NoDirectory };
  Lookup Find(const std::string& directory, const std::string& name, std::string& hostName);
  std::string ToUtf8(const std::string& ansi) const;
  void Redirect(std::vector<std::string>& components) const;

  const Drives& DriveTable;
  const CodePage& Ansi;
  bool RedirectSystem32;
  // directory + '\0' + folded name -> host name
  std::map<std::string, std::string> Names;
};

}  // namespace win::prefix
