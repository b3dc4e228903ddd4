/*
 * Writes the new content to a temporary in the target's directory and moves it into place with
 * rename. Errors run through one variable: after the first failure the later steps are skipped,
 * the temporary is removed and that first errno is returned. The order write, fsync, close, rename
 * matters, since the rename must not publish bytes that are not on disk.
 */
#include "win/prefix/HostFileReplace.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <random>

#include "win/prefix/Descriptor.h"

namespace win::prefix {

namespace {

// "a.ini" gives ".", "/a.ini" gives "/" and "/etc/a.ini" gives "/etc".
std::string DirectoryOf(const std::string& path) {
  std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

// Created exclusively, so that no other file is ever reused.
int CreateTemporary(const std::string& path, std::string& temporary) {
  static thread_local std::mt19937_64 generator{std::random_device{}()};
  static constexpr char Letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  for (int attempt = 0; attempt < 100; ++attempt) {
    temporary = path + ".";
    for (int i = 0; i < 8; ++i) temporary += Letters[generator() % (sizeof Letters - 1)];
    temporary += ".tmp";
    int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
    // Only a name already taken is worth another try.
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

int WriteAll(int fd, std::string_view bytes) {
  std::size_t done = 0;
  // write may take fewer bytes than asked, so the loop goes on from done; an interrupting signal
  // merely repeats the call.
  while (done < bytes.size()) {
    ssize_t count = write(fd, bytes.data() + done, bytes.size() - done);
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) return errno;
    done += static_cast<std::size_t>(count);
  }
  return 0;
}

}  // namespace

int ReplaceHostFile(const std::string& path, std::string_view bytes, struct stat* written) {
  std::string temporary;
  Descriptor file(CreateTemporary(path, temporary));
  if (file.Get() < 0) return errno;
  int error = 0;
  struct stat original {};
  // fchmod, unlike the mode given to open, is not cut by the umask.
  if (stat(path.c_str(), &original) == 0 && fchmod(file.Get(), original.st_mode & 07777) != 0) error = errno;
  if (!error) error = WriteAll(file.Get(), bytes);
  if (!error && fsync(file.Get()) != 0) error = errno;
  if (!error && written && fstat(file.Get(), written) != 0) error = errno;
  // A late write error shows up when the file is closed.
  if (!file.Close() && !error) error = errno;
  if (!error && rename(temporary.c_str(), path.c_str()) != 0) error = errno;
  if (error) {
    unlink(temporary.c_str());
    return error;
  }
  // The rename is durable only once the directory is; the new file is in place whatever this says.
  Descriptor directory(open(DirectoryOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (directory.Get() >= 0) fsync(directory.Get());
  return 0;
}

}  // namespace win::prefix
