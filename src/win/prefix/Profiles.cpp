// Files are read whole with POSIX calls and replaced through a temporary file in the
// same directory, fsync'ed and renamed over the original, so a reader never
// sees half a file and a failed write leaves the original untouched.
#include "win/prefix/Profiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <memory>

#include "win/ErrorCodes.h"
#include "win/LastError.h"
#include "win/prefix/HostFileReplace.h"
#include "win/prefix/IniDocument.h"

namespace win::prefix {

namespace {

// Several errno values share one Windows code, and a value without a case becomes
// ERROR_WRITE_FAULT.
DWORD ErrorFromErrno(int error) {
  switch (error) {
    case ENOENT:
    case ENOTDIR: return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR: return ERROR_ACCESS_DENIED;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return ERROR_DISK_FULL;
    case ENAMETOOLONG: return ERROR_FILENAME_EXCED_RANGE;
    default: return ERROR_WRITE_FAULT;
  }
}

// The explicit length 3 keeps the NUL in the search set; built from the bare literal, the string
// would end before it. An absent text has no break, so omitted arguments pass.
bool HasLineBreak(const std::optional<std::string>& text) {
  return text && text->find_first_of(std::string("\r\n\0", 3)) != std::string::npos;
}

// The file a rename must replace: the target of a symbolic link, not the link.
std::string ReplacementTarget(const std::string& hostPath) {
  struct stat status {};
  if (lstat(hostPath.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) return hostPath;
  // With a null buffer realpath allocates its result with malloc, so the path is copied into
  // target and the buffer released with free.
  char* resolved = realpath(hostPath.c_str(), nullptr);
  if (!resolved) return hostPath;
  std::string target = resolved;
  std::free(resolved);
  return target;
}

}  // namespace

// One file as Open found it. Document is set in every IniFile that Open returns, even for a file
// that does not exist, so callers use it unchecked. Mode means something only when Exists is true.
struct Profiles::IniFile {
  std::string WindowsPath;
  std::string HostPath;
  bool Exists = false;
  mode_t Mode = 0;
  std::unique_ptr<IniDocument> Document;
};

Profiles::Profiles(const CodePage& codePage, std::string windowsDirectory, HostPathFunction toHostPath,
                   DiagnosticsSink diagnostics)
    : CodePage_(codePage),
      WindowsDirectory(std::move(windowsDirectory)),
      ToHostPath(std::move(toHostPath)),
      Diagnostics(std::move(diagnostics)) {
  while (!WindowsDirectory.empty() && WindowsDirectory.back() == '\\') WindowsDirectory.pop_back();
}

std::vector<std::string> Profiles::GetProfileSectionNames(const std::string& fileName) {
  // The lock also guards Reported, which Open may change even on a read.
  std::lock_guard lock(Mutex);
  std::optional<IniFile> file = Open(fileName);
  return file ? file->Document->SectionNames() : std::vector<std::string>();
}

std::vector<std::string> Profiles::GetProfileKeyNames(const std::string& fileName, const std::string& section) {
  std::lock_guard lock(Mutex);
  std::optional<IniFile> file = Open(fileName);
  return file ? file->Document->KeyNames(section) : std::vector<std::string>();
}

std::optional<std::string> Profiles::GetProfileValue(const std::string& fileName, const std::string& section,
                                                     const std::string& key) {
  std::lock_guard lock(Mutex);
  std::optional<IniFile> file = Open(fileName);
  return file ? file->Document->Value(section, key) : std::nullopt;
}

BOOL Profiles::WriteProfileValue(const std::string& fileName, const std::optional<std::string>& section,
                                 const std::optional<std::string>& key, const std::optional<std::string>& value) {
  // The flush call: there is no cache to flush.
  if (!section && !key && !value) return TRUE;
  // A blank key is refused only together with a value; without one the call is a deletion, which
  // adds no line.
  if (!section || HasLineBreak(section) || HasLineBreak(key) || HasLineBreak(value) ||
      (key && value && key->find_first_not_of(" \t\v\f\x1A") == std::string::npos)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // Held from the read to the replacement, so two writers using this object cannot both start from
  // the same old contents and lose one change.
  std::lock_guard lock(Mutex);
  std::optional<IniFile> file = Open(fileName);
  if (!file) return FALSE;
  // Document holds only the lines before the damage, so writing it back would drop the rest of the
  // file.
  if (file->Document->Damage()) {
    SetLastError(ERROR_FILE_CORRUPT);
    return FALSE;
  }
  // A rename needs write permission on the directory, not on the file, so a file without any write
  // bit has to be refused here. Mode 0444 fails, 0644 passes.
  if (file->Exists && (file->Mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  IniDocument& document = *file->Document;
  bool changed = !key     ? document.DeleteSection(*section)
                 : !value ? document.DeleteKey(*section, *key)
                          : document.SetValue(*section, *key, *value);
  // A deletion that finds nothing, or any other call that alters nothing, succeeds without
  // touching the file.
  if (!changed) return TRUE;
  return Replace(*file, document);
}

std::string Profiles::WindowsPathOf(const std::string& fileName) const {
  if (fileName.empty()) return WindowsDirectory + "\\win.ini";
  // A bare app.ini becomes C:\windows\app.ini, while .\app.ini and C:app.ini count as paths and
  // stay as given.
  if (fileName.find_first_of("\\/:") == std::string::npos) return WindowsDirectory + "\\" + fileName;
  return fileName;
}

std::optional<Profiles::IniFile> Profiles::Open(const std::string& fileName) {
  IniFile file;
  file.WindowsPath = WindowsPathOf(fileName);
  std::optional<std::string> hostPath = ToHostPath(file.WindowsPath);
  if (!hostPath) return std::nullopt;
  file.HostPath = *hostPath;

  int descriptor = ::open(file.HostPath.c_str(), O_RDONLY | O_CLOEXEC);
  if (descriptor < 0) {
    // A file that is not there opens as an empty document with Exists false, so reads find nothing
    // and a write can create it.
    if (errno != ENOENT && errno != ENOTDIR) {
      SetLastError(ErrorFromErrno(errno));
      return std::nullopt;
    }
    file.Document = std::make_unique<IniDocument>(CodePage_);
    return file;
  }
  struct stat status {};
  if (fstat(descriptor, &status) != 0 || S_ISDIR(status.st_mode)) {
    ::close(descriptor);
    SetLastError(ERROR_ACCESS_DENIED);
    return std::nullopt;
  }
  std::string bytes;
  char buffer[65536];
  for (;;) {
    ssize_t count = ::read(descriptor, buffer, sizeof buffer);
    // A signal may interrupt the read before any byte arrives; the loop then reads again.
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) {
      ::close(descriptor);
      SetLastError(ERROR_READ_FAULT);
      return std::nullopt;
    }
    if (count == 0) break;
    bytes.append(buffer, static_cast<std::size_t>(count));
  }
  ::close(descriptor);
  file.Exists = true;
  file.Mode = status.st_mode;
  file.Document = std::make_unique<IniDocument>(CodePage_, bytes);
  if (const std::optional<IniDamage>& damage = file.Document->Damage())
    Report("INI file " + file.WindowsPath + " (" + file.HostPath + "), line " + std::to_string(damage->Line) +
           ": " + damage->Reason + "; only the lines before it are read, and the file will not be written");
  return file;
}

BOOL Profiles::Replace(const IniFile& file, const IniDocument& document) {
  // Zero means success; any other result is treated as an errno value.
  if (int error = ReplaceHostFile(ReplacementTarget(file.HostPath), document.Bytes())) {
    SetLastError(ErrorFromErrno(error));
    return FALSE;
  }
  return TRUE;
}

void Profiles::Report(const std::string& message) {
  // The message includes the line and the reason, so the same file damaged in another place is
  // reported again.
  if (Reported.insert(message).second && Diagnostics) Diagnostics(message);
}

}  // namespace win::prefix
