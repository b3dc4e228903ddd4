// A stand-in for a running wineserver, for tests: a child process holding a
// POSIX write lock on the lock file where Wine's server keeps it
// ($TMPDIR/<name from $WINEPREFIX/wineserver>/server-<dev>-<inode>/lock, or
// the classic $TMPDIR/.wine-<uid>/...). TMPDIR points into a temporary
// directory while it lives.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "support/TempDirectory.h"
#include "win/prefix/RegistryTestFiles.h"

namespace cvtest {

class FakeWineServer {
 public:
  enum class Location { NamedInPrefix, Classic };

  FakeWineServer(const std::string& prefix, Location location = Location::NamedInPrefix) {
    const char* previous = std::getenv("TMPDIR");
    if (previous) PreviousTmpDir = previous;
    setenv("TMPDIR", Temp.Path().c_str(), 1);
    struct stat status {};
    stat(prefix.c_str(), &status);
    char serverName[64];
    std::snprintf(serverName, sizeof serverName, "server-%llx-%llx", static_cast<unsigned long long>(status.st_dev),
                  static_cast<unsigned long long>(status.st_ino));
    std::string directory;
    if (location == Location::NamedInPrefix) {
      WriteTextFile(prefix + "/wineserver", "wine-CvTest");
      directory = Temp / "wine-CvTest";
    } else {
      directory = Temp / (".wine-" + std::to_string(getuid()));
    }
    LockFile = directory + "/" + serverName + "/lock";
    std::filesystem::create_directories(directory + "/" + serverName);
    WriteTextFile(LockFile, "");
  }
  FakeWineServer(const FakeWineServer&) = delete;
  FakeWineServer& operator=(const FakeWineServer&) = delete;
  ~FakeWineServer() {
    Stop();
    if (PreviousTmpDir)
      setenv("TMPDIR", PreviousTmpDir->c_str(), 1);
    else
      unsetenv("TMPDIR");
  }

  // Forks the process that holds the lock, and waits until it does.
  void Start() {
    int ready[2], release[2];
    if (pipe(ready) != 0 || pipe(release) != 0) std::abort();
    Child = fork();
    if (Child == 0) {
      close(ready[0]);
      close(release[1]);
      int fd = open(LockFile.c_str(), O_RDWR);
      struct flock lock {};
      lock.l_type = F_WRLCK;
      lock.l_whence = SEEK_SET;
      if (fd < 0 || fcntl(fd, F_SETLK, &lock) != 0) _exit(1);
      char byte = 1;
      if (write(ready[1], &byte, 1) != 1) _exit(1);
      while (read(release[0], &byte, 1) > 0) {
      }
      _exit(0);
    }
    close(ready[1]);
    close(release[0]);
    Release = release[1];
    char byte = 0;
    if (read(ready[0], &byte, 1) != 1) std::abort();
    close(ready[0]);
  }

  void Stop() {
    if (Child <= 0) return;
    close(Release);
    waitpid(Child, nullptr, 0);
    Child = -1;
  }

  pid_t ProcessId() const { return Child; }
  const std::string& Lock() const { return LockFile; }

 private:
  TempDirectory Temp;
  std::optional<std::string> PreviousTmpDir;
  std::string LockFile;
  pid_t Child = -1;
  int Release = -1;
};

}  // namespace cvtest
