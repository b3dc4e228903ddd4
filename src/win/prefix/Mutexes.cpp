#include "win/prefix/Mutexes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <optional>
#include <string_view>

#include "win/ErrorCodes.h"
#include "win/LastError.h"
#include "win/prefix/HostErrors.h"
#include "win/prefix/KernelObjectHandles.h"

namespace win::prefix {

namespace {

constexpr std::size_t MaximumFileNameLength = 255;

HANDLE FailHandle(DWORD error) {
  SetLastError(error);
  return 0;
}

// Byte 0 of the lock file: shared by the holders, exclusive for the one that
// deletes the file.
bool Lock(int fd, short type, bool wait) {
  struct flock lock {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = 0;
  lock.l_len = 1;
  int result;
  do {
    result = fcntl(fd, wait ? F_OFD_SETLKW : F_OFD_SETLK, &lock);
  } while (result != 0 && errno == EINTR && wait);
  return result == 0;
}

// Whether an open file description other than fd's holds a lock on the file.
bool HeldByOthers(int fd) {
  struct flock query {};
  query.l_type = F_WRLCK;
  query.l_whence = SEEK_SET;
  query.l_start = 0;
  query.l_len = 1;
  return fcntl(fd, F_OFD_GETLK, &query) == 0 && query.l_type != F_UNLCK;
}

bool SameFile(int fd, const std::string& path) {
  struct stat opened {};
  struct stat named {};
  return fstat(fd, &opened) == 0 && lstat(path.c_str(), &named) == 0 && opened.st_dev == named.st_dev &&
         opened.st_ino == named.st_ino;
}

bool IsFileNameByte(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_' || c == '-';
}

bool StartsWithIgnoringCase(const std::string& s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    char c = s[i] >= 'A' && s[i] <= 'Z' ? static_cast<char>(s[i] - 'A' + 'a') : s[i];
    if (c != prefix[i]) return false;
  }
  return true;
}

}  // namespace

struct Mutexes::Holder {
  int Fd = -1;  // -1 for an unnamed mutex
  std::string Path;

  Holder() = default;
  Holder(const Holder&) = delete;
  Holder& operator=(const Holder&) = delete;
  // The last holder deletes the file; while another holds it, the exclusive
  // lock cannot be had and the file stays.
  ~Holder() {
    if (Fd < 0) return;
    if (Lock(Fd, F_WRLCK, false) && SameFile(Fd, Path)) unlink(Path.c_str());
    close(Fd);
  }
};

Mutexes::Mutexes(std::string prefixDirectory, const CodePage& ansi)
    : Directory(std::move(prefixDirectory) + "/.cv-mutexes"), Ansi(ansi), NextHandle(FirstMutexHandle) {}

Mutexes::~Mutexes() = default;

namespace {

// The lock file of a mutex name, or nothing with the last error set.
std::optional<std::string> LockFileName(const std::string& directory, const CodePage& ansi, const std::string& name) {
  std::string local = name;
  for (std::string_view space : {std::string_view("global\\"), std::string_view("local\\")})
    if (StartsWithIgnoringCase(local, space)) local = local.substr(space.size());
  if (local.find('\\') != std::string::npos) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return std::nullopt;
  }
  if (local.empty()) {
    SetLastError(ERROR_INVALID_NAME);
    return std::nullopt;
  }
  std::string fileName;
  for (unsigned char c : ansi.AnsiToUtf8(local)) {
    if (IsFileNameByte(c)) {
      fileName += static_cast<char>(c);
    } else {
      char escaped[4];
      std::snprintf(escaped, sizeof escaped, "%%%02X", c);
      fileName += escaped;
    }
  }
  if (fileName.size() > MaximumFileNameLength) {
    SetLastError(ERROR_FILENAME_EXCED_RANGE);
    return std::nullopt;
  }
  return directory + "/" + fileName;
}

// The private directory, made on first use; anything else in its place
// (a link, another user's directory) is refused.
bool EnsurePrivateDirectory(const std::string& directory) {
  if (mkdir(directory.c_str(), 0700) != 0 && errno != EEXIST) return FailFromErrno();
  struct stat st {};
  if (lstat(directory.c_str(), &st) != 0) return FailFromErrno();
  if (!S_ISDIR(st.st_mode) || st.st_uid != geteuid()) return Fail(ERROR_ACCESS_DENIED);
  return true;
}

}  // namespace

HANDLE Mutexes::CreateMutex(const std::string& name) {
  auto holder = std::make_unique<Holder>();
  bool existed = false;
  if (!name.empty()) {
    std::optional<std::string> path = LockFileName(Directory, Ansi, name);
    if (!path || !EnsurePrivateDirectory(Directory)) return 0;
    for (;;) {
      int fd = open(path->c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY, 0600);
      if (fd < 0) return FailHandle(Win32ErrorFromErrno(errno));
      if (!Lock(fd, F_RDLCK, true)) {
        DWORD error = Win32ErrorFromErrno(errno);
        close(fd);
        return FailHandle(error);
      }
      // The last holder deleted the file while we waited for the lock.
      if (!SameFile(fd, *path)) {
        close(fd);
        continue;
      }
      existed = HeldByOthers(fd);
      holder->Fd = fd;
      holder->Path = *path;
      break;
    }
  }
  HANDLE handle = AllocateHandle(NextHandle, FirstMutexHandle, LastMutexHandle,
                                 [this](HANDLE candidate) { return Handles.count(candidate) != 0; });
  Handles[handle] = std::move(holder);
  SetLastError(existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
  return handle;
}

HANDLE Mutexes::OpenMutex(DWORD, const std::string& name) {
  if (name.empty()) return FailHandle(ERROR_INVALID_PARAMETER);
  std::optional<std::string> path = LockFileName(Directory, Ansi, name);
  if (!path) return 0;
  for (;;) {
    int fd = open(path->c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY);
    if (fd < 0) return FailHandle(errno == ENOENT ? ERROR_FILE_NOT_FOUND : Win32ErrorFromErrno(errno));
    auto holder = std::make_unique<Holder>();
    if (!HeldByOthers(fd) || !Lock(fd, F_RDLCK, true)) {
      close(fd);
      return FailHandle(ERROR_FILE_NOT_FOUND);
    }
    holder->Fd = fd;
    holder->Path = *path;
    if (!SameFile(fd, *path)) continue;  // deleted meanwhile: look again
    // The holders may all have gone while this one waited for its lock.
    if (!HeldByOthers(fd)) return FailHandle(ERROR_FILE_NOT_FOUND);
    HANDLE handle = AllocateHandle(NextHandle, FirstMutexHandle, LastMutexHandle,
                                   [this](HANDLE candidate) { return Handles.count(candidate) != 0; });
    Handles[handle] = std::move(holder);
    return handle;
  }
}

bool Mutexes::Owns(HANDLE handle) const { return Handles.count(handle) != 0; }

BOOL Mutexes::CloseHandle(HANDLE handle) {
  if (Handles.erase(handle) == 0) return Fail(ERROR_INVALID_HANDLE);
  return TRUE;
}

}  // namespace win::prefix
