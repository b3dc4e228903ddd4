// CreateFile and the calls on file handles. Windows semantics are checked
// here, not left to the host: the process may run as root, and a read-only
// file must still refuse writing.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>

#include "win/Constants.h"
#include "win/ErrorCodes.h"
#include "win/LastError.h"
#include "win/prefix/DosAttributes.h"
#include "win/prefix/FileSystem.h"
#include "win/prefix/FileSystemState.h"
#include "win/prefix/FileTimes.h"
#include "win/prefix/HostErrors.h"

namespace win::prefix {

namespace {

// Opens host files under Windows rules and works on them through the handles. CreateFile resolves
// the name, opens or creates the file, checks sharing inside the process and locks of other
// processes, and puts an OpenFile in the handle table. The other calls find that OpenFile by
// handle, and those that transfer data or change the file check the access it was opened with. The
// state's mutex is held for each whole call, so multi-step work on a descriptor is not
// interleaved. CloseHandle takes the entry out and releases the lock CreateFile acquired.
HANDLE FailHandle(DWORD error) {
  SetLastError(error);
  return INVALID_HANDLE_VALUE;
}

// A caller asking for neither reading nor writing still needs a descriptor and gets a read-only
// one; ReadFile refuses such a handle by its Access, not by these flags.
int OpenFlags(const FileAccess& access) {
  int flags = O_CLOEXEC | O_NOCTTY;
  if (access.Read && access.Write) return flags | O_RDWR;
  return flags | (access.Write ? O_WRONLY : O_RDONLY);
}

// Windows refuses to overwrite a hidden or system file unless the caller
// names those attributes again.
bool OverwriteKeepsAttributes(const std::string& hostPath, const struct stat& st, DWORD flagsAndAttributes) {
  DWORD present = DosAttributesOf(hostPath, st, "") & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
  // For a hidden system file, naming only hidden leaves the system bit missing, so the answer is
  // false. A file with neither attribute passes with 0 == 0.
  return (flagsAndAttributes & present) == present;
}

}  // namespace

// The order matters: open, then sharing, then the lock, and only then truncation. The open never
// asks for O_TRUNC, because a call refused later would already have emptied the file.
HANDLE FileSystem::CreateFile(const std::string& fileName, DWORD desiredAccess, DWORD shareMode,
                              DWORD creationDisposition, DWORD flagsAndAttributes) {
  std::lock_guard guard(State_->Mutex);
  // The range test relies on the five dispositions being consecutive values.
  if (creationDisposition < CREATE_NEW || creationDisposition > TRUNCATE_EXISTING)
    return FailHandle(ERROR_INVALID_PARAMETER);
  FileAccess access = AccessOf(desiredAccess, shareMode);
  bool truncates = creationDisposition == CREATE_ALWAYS || creationDisposition == TRUNCATE_EXISTING;
  if (creationDisposition == TRUNCATE_EXISTING && !access.Write) return FailHandle(ERROR_INVALID_PARAMETER);

  ResolvedPath resolved;
  if (DWORD error = State_->Resolve(fileName, resolved)) return FailHandle(error);
  if (resolved.IsRoot) return FailHandle(ERROR_ACCESS_DENIED);
  if (!resolved.ParentExists) return FailHandle(ERROR_PATH_NOT_FOUND);
  const std::string& hostPath = resolved.HostPath;

  int fd = -1;
  // Holds the latest belief about the file and is corrected in the loop. Afterwards it tells
  // whether this call created the file, which decides on undoing, truncating and the last error.
  bool existed = resolved.Exists;
  // The file can appear or vanish between our look and the open: look again, a few times.
  for (int round = 0; round < 4 && fd < 0; ++round) {
    if (existed) {
      struct stat st;
      if (stat(hostPath.c_str(), &st) != 0) {
        if (errno != ENOENT) return FailHandle(Win32ErrorFromErrno(errno));
        // A symlink to nothing is neither a file to open nor a name to create.
        if (lstat(hostPath.c_str(), &st) == 0) return FailHandle(ERROR_FILE_NOT_FOUND);
        // The file vanished since it was resolved, so the next round takes the creation branch.
        existed = false;
        continue;
      }
      if (S_ISDIR(st.st_mode)) return FailHandle(ERROR_ACCESS_DENIED);
      if (creationDisposition == CREATE_NEW) return FailHandle(ERROR_FILE_EXISTS);
      // truncates is tested too because CREATE_ALWAYS may come without write access and would
      // still empty a read-only file.
      if ((access.Write || truncates) && IsReadOnlyMode(st.st_mode)) return FailHandle(ERROR_ACCESS_DENIED);
      if (creationDisposition == CREATE_ALWAYS && !OverwriteKeepsAttributes(hostPath, st, flagsAndAttributes))
        return FailHandle(ERROR_ACCESS_DENIED);
      // Without O_CREAT, a file deleted just now gives ENOENT and another round, instead of being
      // created here with no regard to the disposition.
      fd = open(hostPath.c_str(), OpenFlags(access));
      if (fd < 0 && errno != ENOENT) return FailHandle(Win32ErrorFromErrno(errno));
      if (fd < 0) existed = false;
    } else {
      if (creationDisposition == OPEN_EXISTING || creationDisposition == TRUNCATE_EXISTING)
        return FailHandle(ERROR_FILE_NOT_FOUND);
      // The mode governs later opens only, so the creator can still write to its new read-only
      // file through this handle.
      mode_t mode = flagsAndAttributes & FILE_ATTRIBUTE_READONLY ? 0444 : 0666;
      // Exclusive creation: the file is ours or the open fails, never both.
      fd = open(hostPath.c_str(), OpenFlags(access) | O_CREAT | O_EXCL, mode);
      if (fd < 0 && errno != EEXIST) return FailHandle(Win32ErrorFromErrno(errno));
      if (fd < 0) {
        if (creationDisposition == CREATE_NEW) return FailHandle(ERROR_FILE_EXISTS);
        // Somebody else created the file first. CREATE_NEW has failed above; the other
        // dispositions go on to open it as an existing one.
        existed = true;
      }
    }
  }
  // Each of the four rounds lost a race with a create or delete, which is reported as the file
  // being in use.
  if (fd < 0) return FailHandle(ERROR_SHARING_VIOLATION);

  auto file = std::make_unique<OpenFile>();
  // The returns below and CloseHandle do not close the descriptor themselves; they leave it to
  // OpenFile.
  file->Fd = fd;
  file->DesiredAccess = desiredAccess;
  file->Access = access;
  struct stat st;
  if (fstat(fd, &st) != 0) return FailHandle(Win32ErrorFromErrno(errno));
  // Taken from the descriptor, not the path, so it identifies the file really opened even if the
  // name has been replaced since.
  file->Identity = FileIdentity{st.st_dev, st.st_ino};
  auto undoCreation = [&] {
    // Only a file made by this call is removed; one that was already there stays.
    if (!existed) unlink(hostPath.c_str());
  };

  if (existed) {
    FileAccess asked = access;
    // Emptying a file counts as writing for the other openers, even when the handle itself will
    // not be able to write.
    asked.Write = access.Write || truncates;
    if (!State_->Handles.SharingAllows(file->Identity, asked) ||
        State_->Locks.HeldByOthers(file->Identity, fd, asked.Write || asked.Delete))
      return FailHandle(ERROR_SHARING_VIOLATION);
  }
  InUseLocks::Level level = InUseLocks::LevelFor(access);
  if (!State_->Locks.Acquire(file->Identity, fd, level)) {
    undoCreation();
    return FailHandle(ERROR_SHARING_VIOLATION);
  }
  file->Lock = level;
  // ftruncate needs a writable descriptor. CREATE_ALWAYS without write access has a read-only one,
  // so the file is emptied by path.
  if (existed && truncates && (access.Write ? ftruncate(fd, 0) : truncate(hostPath.c_str(), 0)) != 0) {
    DWORD error = Win32ErrorFromErrno(errno);
    // The handle is not in the table yet, so no CloseHandle would release this lock.
    State_->Locks.Release(file->Identity, level);
    return FailHandle(error);
  }
  if (!existed && (flagsAndAttributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM))) {
    // Best effort: a new file is still made where hidden/system cannot be stored.
    std::string text = FormatDosAttrib(flagsAndAttributes);
    fsetxattr(fd, DosAttributeName, text.data(), text.size(), 0);
  }

  HANDLE handle = State_->Handles.AddFile(std::move(file));
  bool openedExisting = existed && (creationDisposition == CREATE_ALWAYS || creationDisposition == OPEN_ALWAYS);
  // The last error is set on success as well: with CREATE_ALWAYS and OPEN_ALWAYS it tells the
  // caller whether the file was already there.
  SetLastError(openedExisting ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
  return handle;
}

BOOL FileSystem::ReadFile(HANDLE file, void* buffer, DWORD bytesToRead, DWORD* bytesRead) {
  std::lock_guard guard(State_->Mutex);
  if (bytesRead) *bytesRead = 0;
  OpenFile* open = State_->Handles.File(file);
  if (!open) return Fail(ERROR_INVALID_HANDLE);
  if (!open->Access.Read) return Fail(ERROR_ACCESS_DENIED);
  DWORD total = 0;
  auto* bytes = static_cast<char*>(buffer);
  // read may return less than asked, so it is repeated until the buffer is full or the file ends.
  // With 10 bytes left and 16 asked, the rounds give 10 and 0, and the call succeeds with 10.
  while (total < bytesToRead) {
    ssize_t count = read(open->Fd, bytes + total, bytesToRead - total);
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) return FailFromErrno();
    if (count == 0) break;
    total += static_cast<DWORD>(count);
  }
  if (bytesRead) *bytesRead = total;
  return TRUE;
}

BOOL FileSystem::WriteFile(HANDLE file, const void* buffer, DWORD bytesToWrite, DWORD* bytesWritten) {
  std::lock_guard guard(State_->Mutex);
  if (bytesWritten) *bytesWritten = 0;
  OpenFile* open = State_->Handles.File(file);
  if (!open) return Fail(ERROR_INVALID_HANDLE);
  if (!open->Access.Write) return Fail(ERROR_ACCESS_DENIED);
  DWORD total = 0;
  const auto* bytes = static_cast<const char*>(buffer);
  while (total < bytesToWrite) {
    ssize_t count = write(open->Fd, bytes + total, bytesToWrite - total);
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) {
      // Bytes written before the failure are reported: if 4096 of 8192 went out before the disk
      // filled up, the caller gets FALSE and 4096.
      if (bytesWritten) *bytesWritten = total;
      return FailFromErrno();
    }
    total += static_cast<DWORD>(count);
  }
  if (bytesWritten) *bytesWritten = total;
  return TRUE;
}

// Works out the absolute target first, so an impossible one is refused before the position has
// moved. A target past the end is allowed and does not change the size by itself.
BOOL FileSystem::SetFilePointerEx(HANDLE file, LONGLONG distance, LONGLONG* newPosition, DWORD moveMethod) {
  std::lock_guard guard(State_->Mutex);
  OpenFile* open = State_->Handles.File(file);
  if (!open) return Fail(ERROR_INVALID_HANDLE);
  LONGLONG base = 0;
  if (moveMethod == FILE_CURRENT) {
    base = lseek(open->Fd, 0, SEEK_CUR);
  } else if (moveMethod == FILE_END) {
    struct stat st;
    if (fstat(open->Fd, &st) != 0) return FailFromErrno();
    base = st.st_size;
  } else if (moveMethod != FILE_BEGIN) {
    return Fail(ERROR_INVALID_PARAMETER);
  }
  // Catches a failed lseek in the FILE_CURRENT case, whose errno is still in place.
  if (base < 0) return FailFromErrno();
  // From 100, a distance of -150 would end at -50 and is refused. The upper bound is tested by
  // subtraction because the addition itself could overflow.
  if ((distance < 0 && base + distance < 0) || (distance > 0 && base > INT64_MAX - distance))
    return Fail(ERROR_NEGATIVE_SEEK);
  off_t position = lseek(open->Fd, static_cast<off_t>(base + distance), SEEK_SET);
  if (position < 0) return FailFromErrno();
  if (newPosition) *newPosition = position;
  return TRUE;
}

BOOL FileSystem::GetFileSizeEx(HANDLE file, LONGLONG* size) {
  std::lock_guard guard(State_->Mutex);
  OpenFile* open = State_->Handles.File(file);
  if (!open) return Fail(ERROR_INVALID_HANDLE);
  struct stat st;
  if (fstat(open->Fd, &st) != 0) return FailFromErrno();
  if (size) *size = st.st_size;
  return TRUE;
}

// The current position becomes the size, so callers seek first. At position 100 a 40-byte file
// grows by 60 zero bytes, and a longer one is cut.
BOOL FileSystem::SetEndOfFile(HANDLE file) {
  std::lock_guard guard(State_->Mutex);
  OpenFile* open = State_->Handles.File(file);
  if (!open) return Fail(ERROR_INVALID_HANDLE);
  if (!open->Access.Write) return Fail(ERROR_ACCESS_DENIED);
  off_t position = lseek(open->Fd, 0, SEEK_CUR);
  if (position < 0 || ftruncate(open->Fd, position) != 0) return FailFromErrno();
  return TRUE;
}

BOOL FileSystem::FlushFileBuffers(HANDLE file) {
  std::lock_guard guard(State_->Mutex);
  OpenFile* open = State_->Handles.File(file);
  if (!open) return Fail(ERROR_INVALID_HANDLE);
  // fsync would accept a read-only descriptor, so the access has to be checked here.
  if (!open->Access.Write) return Fail(ERROR_ACCESS_DENIED);
  if (fsync(open->Fd) != 0) return FailFromErrno();
  return TRUE;
}

BOOL FileSystem::GetFileTime(HANDLE file, FILETIME* creation, FILETIME* lastAccess, FILETIME* lastWrite) {
  std::lock_guard guard(State_->Mutex);
  OpenFile* open = State_->Handles.File(file);
  if (!open) return Fail(ERROR_INVALID_HANDLE);
  struct stat st;
  if (fstat(open->Fd, &st) != 0) return FailFromErrno();
  // The host keeps no settable creation time; the last write stands for it.
  if (creation) *creation = ToFileTime(st.st_mtim);
  if (lastAccess) *lastAccess = ToFileTime(st.st_atim);
  if (lastWrite) *lastWrite = ToFileTime(st.st_mtim);
  return TRUE;
}

BOOL FileSystem::SetFileTime(HANDLE file, [[maybe_unused]] const FILETIME* creation, const FILETIME* lastAccess,
                             const FILETIME* lastWrite) {
  std::lock_guard guard(State_->Mutex);
  OpenFile* open = State_->Handles.File(file);
  if (!open) return Fail(ERROR_INVALID_HANDLE);
  // The access asked for in CreateFile is tested, not Access.Write, so the right to write
  // attributes is judged separately from the right to write data.
  if (!MayWriteAttributes(open->DesiredAccess)) return Fail(ERROR_ACCESS_DENIED);
  // A creation time is accepted and dropped: the host cannot store one.
  timespec times[2];
  // UTIME_OMIT makes futimens keep the present value, so one time can be set without disturbing
  // the other.
  times[0] = LeavesTimeAlone(lastAccess) ? timespec{0, UTIME_OMIT} : ToTimespec(*lastAccess);
  times[1] = LeavesTimeAlone(lastWrite) ? timespec{0, UTIME_OMIT} : ToTimespec(*lastWrite);
  if (futimens(open->Fd, times) != 0) return FailFromErrno();
  return TRUE;
}

BOOL FileSystem::CloseHandle(HANDLE object) {
  std::lock_guard guard(State_->Mutex);
  // The entry leaves the table first, so closing the same handle again fails. The OpenFile itself
  // lives until the return, which lets Release use its identity and level, and is destroyed before
  // the mutex is unlocked.
  std::unique_ptr<OpenFile> file = State_->Handles.RemoveFile(object);
  if (!file) return Fail(ERROR_INVALID_HANDLE);
  State_->Locks.Release(file->Identity, file->Lock);
  return TRUE;
}

}  // namespace win::prefix
