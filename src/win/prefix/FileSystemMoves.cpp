// DeleteFile, MoveFileEx and CopyFile, with the refusals of Windows: read-only
// files are neither deleted nor replaced, files in use (ours without
// FILE_SHARE_DELETE, or locked by another process) neither deleted nor moved.
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "win/Constants.h"
#include "win/ErrorCodes.h"
#include "win/LastError.h"
#include "win/prefix/Descriptor.h"
#include "win/prefix/DosAttributes.h"
#include "win/prefix/FileSystem.h"
#include "win/prefix/FileSystemState.h"
#include "win/prefix/HostErrors.h"

namespace win::prefix {

namespace {

// What DeleteFile and MoveFile ask for when they open a file.
const FileAccess DeleteAccess{false, false, true, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE};
// What CopyFile asks for on its source and its target.
const FileAccess CopySourceAccess{true, false, false, FILE_SHARE_READ | FILE_SHARE_DELETE};
const FileAccess CopyTargetAccess{false, true, true, 0};

bool WriteAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    ssize_t count = write(fd, data, size);
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) return false;
    data += count;
    size -= static_cast<std::size_t>(count);
  }
  return true;
}

// Data, permission bits (read-only), hidden/system and times of source into
// target, which must be a new file. ERROR_SUCCESS or the error.
DWORD CopyContents(int source, const struct stat& sourceStat, int target) {
  std::vector<char> buffer(1 << 20);
  for (;;) {
    ssize_t count = read(source, buffer.data(), buffer.size());
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) return Win32ErrorFromErrno(errno);
    if (count == 0) break;
    if (!WriteAll(target, buffer.data(), static_cast<std::size_t>(count))) return Win32ErrorFromErrno(errno);
  }
  char attribute[64];
  ssize_t length = fgetxattr(source, DosAttributeName, attribute, sizeof attribute);
  // Best effort: the target's file system may not hold extended attributes.
  if (length > 0) fsetxattr(target, DosAttributeName, attribute, static_cast<std::size_t>(length), 0);
  timespec times[2] = {sourceStat.st_atim, sourceStat.st_mtim};
  if (fchmod(target, sourceStat.st_mode & 07777) != 0 || futimens(target, times) != 0 || fsync(target) != 0)
    return Win32ErrorFromErrno(errno);
  return ERROR_SUCCESS;
}

// Copies source to target through a temporary file beside the target, so
// that a failed copy leaves nothing behind. replace: an existing target may
// be replaced; otherwise the commit fails with ERROR_FILE_EXISTS.
DWORD CopyThroughTemporary(int source, const struct stat& sourceStat, const std::string& targetDirectory,
                           const std::string& target, bool replace) {
  std::string temporary = JoinHostPath(targetDirectory, ".cv-copy-XXXXXX");
  int fd = mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) return Win32ErrorFromErrno(errno);
  Descriptor written(fd);
  DWORD error = CopyContents(source, sourceStat, fd);
  if (!error) {
    int result = replace ? rename(temporary.c_str(), target.c_str())
                         : renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE);
    if (result != 0) error = errno == EEXIST ? ERROR_FILE_EXISTS : Win32ErrorFromErrno(errno);
  }
  if (error) unlink(temporary.c_str());
  return error;
}

}  // namespace

BOOL FileSystem::DeleteFile(const std::string& fileName) {
  std::lock_guard guard(State_->Mutex);
  ResolvedPath resolved;
  if (DWORD error = State_->Resolve(fileName, resolved)) return Fail(error);
  if (!resolved.Exists) return Fail(NotFoundError(resolved));
  struct stat st;
  if (lstat(resolved.HostPath.c_str(), &st) != 0) return FailFromErrno();
  if (!S_ISLNK(st.st_mode)) {
    if (S_ISDIR(st.st_mode) || IsReadOnlyMode(st.st_mode)) return Fail(ERROR_ACCESS_DENIED);
    if (State_->InUse(resolved.HostPath, DeleteAccess)) return Fail(ERROR_SHARING_VIOLATION);
  } else if (struct stat target; stat(resolved.HostPath.c_str(), &target) == 0 && S_ISDIR(target.st_mode)) {
    return Fail(ERROR_ACCESS_DENIED);
  }
  if (unlink(resolved.HostPath.c_str()) != 0) return FailFromErrno();
  State_->Resolver.Forget(resolved.HostPath);
  return TRUE;
}

BOOL FileSystem::MoveFileEx(const std::string& existingFileName, const std::string& newFileName, DWORD flags) {
  std::lock_guard guard(State_->Mutex);
  // Delayed operations are queued by the host before it calls us.
  if ((flags & MOVEFILE_DELAY_UNTIL_REBOOT) || newFileName.empty()) return Fail(ERROR_INVALID_PARAMETER);
  ResolvedPath source;
  if (DWORD error = State_->Resolve(existingFileName, source)) return Fail(error);
  if (!source.Exists) return Fail(NotFoundError(source));
  if (source.IsRoot) return Fail(ERROR_ACCESS_DENIED);
  ResolvedPath target;
  if (DWORD error = State_->Resolve(newFileName, target)) return Fail(error);
  if (target.IsRoot) return Fail(ERROR_ACCESS_DENIED);
  if (!target.ParentExists) return Fail(ERROR_PATH_NOT_FOUND);

  struct stat sourceStat;
  if (!StatEntry(source.HostPath, sourceStat)) return FailFromErrno();
  bool sourceIsDirectory = S_ISDIR(sourceStat.st_mode);
  if (State_->InUse(source.HostPath, DeleteAccess)) return Fail(ERROR_SHARING_VIOLATION);

  std::string targetPath = target.HostPath;
  bool replacing = target.Exists;
  if (target.Exists && target.HostPath == source.HostPath) {
    // The same entry under another spelling: a change of case only.
    targetPath = JoinHostPath(target.ParentHostPath, target.GivenName);
    if (targetPath == source.HostPath) return TRUE;
    replacing = false;
  } else if (target.Exists) {
    if (!(flags & MOVEFILE_REPLACE_EXISTING)) return Fail(ERROR_ALREADY_EXISTS);
    struct stat targetStat;
    if (!StatEntry(target.HostPath, targetStat)) return FailFromErrno();
    if (sourceIsDirectory || S_ISDIR(targetStat.st_mode) || IsReadOnlyMode(targetStat.st_mode))
      return Fail(ERROR_ACCESS_DENIED);
    if (State_->InUse(target.HostPath, DeleteAccess)) return Fail(ERROR_SHARING_VIOLATION);
  }

  int result = replacing ? rename(source.HostPath.c_str(), targetPath.c_str())
                         : renameat2(AT_FDCWD, source.HostPath.c_str(), AT_FDCWD, targetPath.c_str(), RENAME_NOREPLACE);
  if (result != 0 && errno == EINVAL && !replacing) {
    // NOTE: a file system without RENAME_NOREPLACE; the target was missing a moment ago.
    result = rename(source.HostPath.c_str(), targetPath.c_str());
  }
  if (result != 0 && errno == EEXIST) return Fail(ERROR_ALREADY_EXISTS);
  if (result != 0 && errno == EXDEV) {
    if (!(flags & MOVEFILE_COPY_ALLOWED) || sourceIsDirectory) return Fail(ERROR_NOT_SAME_DEVICE);
    Descriptor input(open(source.HostPath.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY));
    if (input.Get() < 0) return FailFromErrno();
    if (DWORD error = CopyThroughTemporary(input.Get(), sourceStat, target.ParentHostPath, targetPath, replacing))
      return Fail(error == ERROR_FILE_EXISTS ? ERROR_ALREADY_EXISTS : error);
    result = unlink(source.HostPath.c_str());
  }
  if (result != 0) return FailFromErrno();
  State_->Resolver.Forget(source.HostPath);
  State_->Resolver.Forget(targetPath);
  return TRUE;
}

BOOL FileSystem::CopyFile(const std::string& existingFileName, const std::string& newFileName, BOOL failIfExists) {
  std::lock_guard guard(State_->Mutex);
  ResolvedPath source;
  if (DWORD error = State_->Resolve(existingFileName, source)) return Fail(error);
  if (!source.Exists) return Fail(NotFoundError(source));
  Descriptor input(open(source.HostPath.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  if (input.Get() < 0) return FailFromErrno();
  struct stat sourceStat;
  if (fstat(input.Get(), &sourceStat) != 0) return FailFromErrno();
  if (S_ISDIR(sourceStat.st_mode)) return Fail(ERROR_ACCESS_DENIED);
  FileIdentity sourceIdentity{sourceStat.st_dev, sourceStat.st_ino};
  if (!State_->Handles.SharingAllows(sourceIdentity, CopySourceAccess) ||
      State_->Locks.HeldByOthers(sourceIdentity, input.Get(), false))
    return Fail(ERROR_SHARING_VIOLATION);

  ResolvedPath target;
  if (DWORD error = State_->Resolve(newFileName, target)) return Fail(error);
  if (target.IsRoot) return Fail(ERROR_ACCESS_DENIED);
  if (!target.ParentExists) return Fail(ERROR_PATH_NOT_FOUND);
  if (target.Exists) {
    if (failIfExists) return Fail(ERROR_FILE_EXISTS);
    struct stat targetStat;
    if (!StatEntry(target.HostPath, targetStat)) return FailFromErrno();
    if (S_ISDIR(targetStat.st_mode) || IsReadOnlyMode(targetStat.st_mode)) return Fail(ERROR_ACCESS_DENIED);
    // Onto itself: the source is open for reading without sharing writes.
    if (FileIdentity{targetStat.st_dev, targetStat.st_ino} == sourceIdentity) return Fail(ERROR_SHARING_VIOLATION);
    if (State_->InUse(target.HostPath, CopyTargetAccess)) return Fail(ERROR_SHARING_VIOLATION);
  }
  if (DWORD error = CopyThroughTemporary(input.Get(), sourceStat, target.ParentHostPath, target.HostPath,
                                         !failIfExists))
    return Fail(error);
  State_->Resolver.Forget(target.HostPath);
  return TRUE;
}

}  // namespace win::prefix
