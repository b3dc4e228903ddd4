// Files in use across processes, shown with open file description locks
// (fcntl F_OFD_SETLK) on the whole file, which any cvsetup process, and any
// other program that locks files, can see.
//
// How share modes map to locks (one lock per file and process, at the level
// the strictest of our open handles needs):
//   exclusive (write lock) - a handle that does not share reading: others may
//                            not open the file at all;
//   shared (read lock)     - a handle that writes, or does not share writing
//                            or deleting: others may read, but not write,
//                            delete or rename it;
//   none                   - a reader sharing everything, or an open for
//                            attributes only: Windows would let others do
//                            anything with the file.
// And what a foreign lock means for us: any lock forbids writing, truncating,
// deleting and renaming (ERROR_SHARING_VIOLATION); an exclusive one forbids
// reading too. Where a file cannot be opened for writing (not root, no write
// permission), an exclusive lock is taken as a shared one.
// NOTE: a foreign reader that shares everything takes no lock, so our own
// exclusive open of that file succeeds where Windows would refuse it.
#pragma once

#include <sys/types.h>

#include <map>
#include <string>
#include <tuple>

#include "win/prefix/ShareModes.h"

namespace win::prefix {

struct FileIdentity {
  dev_t Device = 0;
  ino_t Inode = 0;
  friend bool operator<(const FileIdentity& a, const FileIdentity& b) {
    return std::tie(a.Device, a.Inode) < std::tie(b.Device, b.Inode);
  }
  friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

class InUseLocks {
 public:
  enum class Level { None = 0, Shared = 1, Exclusive = 2 };

  InUseLocks() = default;
  InUseLocks(const InUseLocks&) = delete;
  InUseLocks& operator=(const InUseLocks&) = delete;
  ~InUseLocks();

  static Level LevelFor(const FileAccess& access);

  // One more handle (descriptor fd) on the file needs `level`. False when
  // another process's lock stands in the way.
  bool Acquire(const FileIdentity& file, int fd, Level level);
  // That handle is closed.
  void Release(const FileIdentity& file, Level level);

  // Does another process hold a lock that forbids writing (forWriting) or
  // reading the file? fd: any descriptor of it.
  bool HeldByOthers(const FileIdentity& file, int fd, bool forWriting) const;
  // The same for a file given by host path; false for what is not a regular file.
  bool HeldByOthers(const std::string& hostPath, bool forWriting) const;

 private:
  struct Held {
    int Fd = -1;
    bool Writable = false;
    int Handles[3] = {0, 0, 0};
    Level Current = Level::None;
  };
  static bool SetLock(int fd, Level level);

  std::map<FileIdentity, Held> Files;
};

}  // namespace win::prefix
