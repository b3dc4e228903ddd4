#include "win/prefix/RegistryLock.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace win::prefix {

RegistryLock::RegistryLock(const std::string& prefixDirectory, Mode mode) {
  std::string path = prefixDirectory + "/" + FileName;
  // A reader does not make the file: without it no one has saved through it yet.
  int flags = mode == Mode::Exclusive ? O_RDWR | O_CREAT : O_RDONLY;
  int fd = open(path.c_str(), flags | O_CLOEXEC | O_NOFOLLOW, 0644);
  if (fd < 0) {
    Error_ = "Cannot open the lock file " + path + ": " + std::strerror(errno);
    return;
  }
  struct flock lock {};
  lock.l_type = mode == Mode::Exclusive ? F_WRLCK : F_RDLCK;
  lock.l_whence = SEEK_SET;
  int result;
  do {
    result = fcntl(fd, F_OFD_SETLKW, &lock);
  } while (result != 0 && errno == EINTR);
  if (result != 0) {
    Error_ = "Cannot lock " + path + ": " + std::strerror(errno);
    close(fd);
    return;
  }
  Descriptor = fd;
}

RegistryLock::~RegistryLock() {
  // Closing the last descriptor of the open file description releases the lock.
  if (Descriptor >= 0) close(Descriptor);
}

}  // namespace win::prefix
