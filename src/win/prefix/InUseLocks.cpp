/*
 * Keeps one lock per file for the whole process and counts the handles that need it at each level.
 * Acquire raises the lock when a stricter handle arrives, Release lowers it or drops the entry
 * with the last handle, and HeldByOthers asks the kernel about locks from elsewhere. Each
 * successful Acquire needs a Release with the same file and level.
 */
#include "win/prefix/InUseLocks.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "win/Constants.h"

namespace win::prefix {

namespace {

bool Probe(int fd, bool forWriting) {
  // Zeroed start and length cover the whole file, and open file description locks need a zero
  // l_pid. A failed query counts as not locked.
  struct flock lock {};
  lock.l_type = forWriting ? F_WRLCK : F_RDLCK;
  lock.l_whence = SEEK_SET;
  if (fcntl(fd, F_OFD_GETLK, &lock) != 0) return false;
  return lock.l_type != F_UNLCK;
}

// A descriptor of its own for the lock, so that it outlives the handle that took it.
int OpenLockDescriptor(int fd, bool& writable) {
  // Opening through /proc gives a new open file description, while a duplicate shares the handle's
  // own; the duplicate is the last resort, and no write lock is tried on it.
  std::string self = "/proc/self/fd/" + std::to_string(fd);
  int lockFd = open(self.c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY);
  writable = lockFd >= 0;
  if (lockFd < 0) lockFd = open(self.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
  if (lockFd < 0) lockFd = fcntl(fd, F_DUPFD_CLOEXEC, 0);
  return lockFd;
}

}  // namespace

InUseLocks::~InUseLocks() {
  for (auto& [file, held] : Files) close(held.Fd);
}

InUseLocks::Level InUseLocks::LevelFor(const FileAccess& access) {
  if (!access.HasDataAccess()) return Level::None;
  if (!(access.ShareMode & FILE_SHARE_READ)) return Level::Exclusive;
  if (access.Write || !(access.ShareMode & FILE_SHARE_WRITE) || !(access.ShareMode & FILE_SHARE_DELETE))
    return Level::Shared;
  return Level::None;
}

bool InUseLocks::SetLock(int fd, Level level) {
  struct flock lock {};
  lock.l_type = level == Level::Exclusive ? F_WRLCK : level == Level::Shared ? F_RDLCK : F_UNLCK;
  lock.l_whence = SEEK_SET;
  return fcntl(fd, F_OFD_SETLK, &lock) == 0;
}

bool InUseLocks::Acquire(const FileIdentity& file, int fd, Level level) {
  if (level == Level::None) return true;
  auto [it, added] = Files.try_emplace(file);
  Held& held = it->second;
  if (added) {
    held.Fd = OpenLockDescriptor(fd, held.Writable);
    if (held.Fd < 0) {
      // Without a descriptor the open goes ahead unlocked, and Release finds no entry.
      Files.erase(it);
      return true;
    }
  }
  Level effective = level == Level::Exclusive && !held.Writable ? Level::Shared : level;
  if (effective > held.Current) {
    if (!SetLock(held.Fd, effective)) {
      if (added) {
        close(held.Fd);
        Files.erase(it);
      }
      return false;
    }
    held.Current = effective;
  }
  // Counted at the requested level even when the lock taken is weaker, so that Release can
  // subtract from the same count.
  ++held.Handles[static_cast<int>(level)];
  return true;
}

void InUseLocks::Release(const FileIdentity& file, Level level) {
  if (level == Level::None) return;
  auto it = Files.find(file);
  if (it == Files.end()) return;
  Held& held = it->second;
  --held.Handles[static_cast<int>(level)];
  // With one Exclusive and two Shared handles, releasing the Exclusive one leaves two Shared, and
  // the lock is lowered to Shared.
  Level needed = held.Handles[2] > 0 ? Level::Exclusive : held.Handles[1] > 0 ? Level::Shared : Level::None;
  if (needed == Level::None) {
    close(held.Fd);
    Files.erase(it);
    return;
  }
  if (needed == Level::Exclusive && !held.Writable) needed = Level::Shared;
  // Lowering a lock cannot conflict.
  if (needed < held.Current && SetLock(held.Fd, needed)) held.Current = needed;
}

bool InUseLocks::HeldByOthers(const FileIdentity& file, int fd, bool forWriting) const {
  auto it = Files.find(file);
  // Through our own lock's descriptor our own lock does not count.
  return Probe(it != Files.end() ? it->second.Fd : fd, forWriting);
}

bool InUseLocks::HeldByOthers(const std::string& hostPath, bool forWriting) const {
  // O_NONBLOCK keeps the open from waiting on a FIFO; O_NOFOLLOW makes a symbolic link fail, which
  // counts as not held.
  int fd = open(hostPath.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0) return false;
  struct stat st;
  bool held = false;
  if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) held = HeldByOthers(FileIdentity{st.st_dev, st.st_ino}, fd, forWriting);
  close(fd);
  return held;
}

}  // namespace win::prefix
