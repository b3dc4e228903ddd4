/*
 * Opens a path read-only, which is enough for fsync and also works for a directory.
 */
#include "win/prefix/HostFileSync.h"

#include <fcntl.h>
#include <unistd.h>

#include "win/prefix/Descriptor.h"

namespace win::prefix {

bool SyncHostPath(const std::string& path) {
  Descriptor file(open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (file.Get() < 0) return false;
  return fsync(file.Get()) == 0;
}

}  // namespace win::prefix
