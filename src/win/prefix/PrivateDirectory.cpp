/*
 * Makes one directory, reporting failure through the last error.
 */
#include "win/prefix/PrivateDirectory.h"

#include <sys/stat.h>

#include <cerrno>

#include "win/ErrorCodes.h"
#include "win/prefix/HostErrors.h"

namespace win::prefix {

BOOL CreatePrivateHostDirectory(const std::string& hostPath) {
  // The umask can only take bits away from 0700.
  if (mkdir(hostPath.c_str(), 0700) == 0) return TRUE;
  if (errno == ENOENT) return Fail(ERROR_PATH_NOT_FOUND);
  return FailFromErrno();
}

}  // namespace win::prefix
