// The file system's state, paths, current directories, attributes,
// directories, searches and free space. Handle calls are in
// FileSystemHandles.cpp, deletes, moves and copies in FileSystemMoves.cpp.
#include "win/prefix/FileSystem.h"

#include <sys/statvfs.h>
#include <unistd.h>

#include <filesystem>

#include "win/Constants.h"
#include "win/ErrorCodes.h"
#include "win/LastError.h"
#include "win/prefix/DosAttributes.h"
#include "win/prefix/FileSearch.h"
#include "win/prefix/FileSystemState.h"
#include "win/prefix/HostErrors.h"
#include "win/prefix/NameFolding.h"
#include "win/prefix/Wildcard.h"

namespace win::prefix {

namespace {

// Carries out the path-based calls: names are turned into host entries, then queried, created,
// removed or listed with POSIX calls. Each public method takes the state's mutex first, most then
// resolve the name against the current directory, and failures are reported through the last
// error. FindFirstFile lists the whole directory at once and returns a handle that FindNextFile
// steps through and FindClose gives back. The State methods lock nothing themselves and rely on
// the caller's lock.
std::string WithoutTrailingSeparator(std::string path) {
  while (path.size() > 3 && path.back() == '\\') path.pop_back();
  return path;
}

}  // namespace

// Follows a symlink first and falls back to the link itself, so a dangling link still yields a
// stat, with a link's mode, instead of counting as gone. After false, errno is the one lstat left.
bool StatEntry(const std::string& hostPath, struct stat& st) {
  return stat(hostPath.c_str(), &st) == 0 || lstat(hostPath.c_str(), &st) == 0;
}

// Resolver is built from DriveTable and Ansi, so both must be declared before it in State: members
// are initialised in declaration order, not in the order of this list.
FileSystem::State::State(const PrefixLayout& layout, const CodePage& codePage, bool redirectSystem32)
    : Ansi(codePage),
      DriveTable(layout.HostPath("dosdevices")),
      Resolver(DriveTable, Ansi, redirectSystem32),
      Umask(CurrentUmask()) {
  // A process starts where its host process stands, as under Wine (Z: reaches every host path).
  std::error_code error;
  std::string here = std::filesystem::current_path(error).string();
  WindowsPath parsed;
  // If the host directory cannot be read, current_path gives an empty string, WindowsPathOf
  // returns nothing and Current.Directory keeps its initial value.
  if (auto windowsPath = WindowsPathOf(here); windowsPath && SplitFullPath(*windowsPath, parsed) == ERROR_SUCCESS)
    Current.Directory = *windowsPath;
}

DWORD FileSystem::State::Resolve(const std::string& name, ResolvedPath& resolved) {
  std::string fullPath;
  if (DWORD error = MakeFullPath(name, Current, fullPath)) return error;
  return Resolver.Resolve(fullPath, resolved);
}

// Asks the handles of this process first, by device and inode, so another path to the same file is
// recognised too; then the locks of other processes. Directories, symlinks and missing entries are
// never in use here, since lstat does not follow links.
bool FileSystem::State::InUse(const std::string& hostPath, const FileAccess& access) const {
  struct stat st;
  if (lstat(hostPath.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  if (!Handles.SharingAllows(FileIdentity{st.st_dev, st.st_ino}, access)) return true;
  return Locks.HeldByOthers(hostPath, access.Write || access.Delete);
}

// Picks the drive whose root is the longest leading part of the host path. With C: at /p/drive_c
// and Z: at /, the path /p/drive_c/a/b matches with lengths 10 and 0, so C: wins and the result is
// C:\a\b. Roots and path are each tried as written and with symlinks resolved, so a match is found
// through either spelling.
std::optional<std::string> FileSystem::State::WindowsPathOf(const std::string& hostPath) const {
  if (hostPath.empty() || hostPath[0] != '/') return std::nullopt;
  std::filesystem::path lexical = std::filesystem::path(hostPath).lexically_normal();
  std::error_code error;
  std::filesystem::path canonical = std::filesystem::weakly_canonical(lexical, error);
  char bestDrive = 0;
  std::string bestRest;
  std::size_t bestLength = 0;
  for (const auto& [letter, root] : DriveTable.All()) {
    std::filesystem::path canonicalRoot = std::filesystem::weakly_canonical(root, error);
    for (const std::string& candidateRoot : {root, canonicalRoot.string()}) {
      for (const std::string& path : {lexical.string(), canonical.string()}) {
        // The root / becomes an empty base, so that the separator test below looks at the first
        // character of the path, not the second.
        std::string base = candidateRoot == "/" ? "" : candidateRoot;
        // The character after the base must be a slash: otherwise /p/drive_c2 would count as
        // inside /p/drive_c.
        bool inside = path == candidateRoot || (path.compare(0, base.size(), base) == 0 && path.size() > base.size() &&
                                                path[base.size()] == '/');
        // On equal lengths the first match stays. bestDrive is tested as well because a base of
        // length 0 must be accepted while nothing has matched.
        if (!inside || (bestDrive && base.size() <= bestLength)) continue;
        bestDrive = letter;
        bestLength = base.size();
        bestRest = path == candidateRoot ? "" : path.substr(base.size());
      }
    }
  }
  if (!bestDrive) return std::nullopt;
  while (!bestRest.empty() && bestRest.back() == '/') bestRest.pop_back();
  std::string windowsPath = std::string(1, bestDrive) + ":";
  // A bare "C:" would mean the current directory of that drive, so the root needs its backslash. A
  // longer rest already begins with its own separator.
  if (bestRest.empty()) return windowsPath + "\\";
  // Separators are swapped while the text is still UTF-8, where a slash byte is never part of a
  // longer character.
  for (char& c : bestRest)
    if (c == '/') c = '\\';
  return windowsPath + (IsAscii(bestRest) ? bestRest : Ansi.Utf8ToAnsi(bestRest));
}

FileSystem::FileSystem(const PrefixLayout& layout, const CodePage& codePage, bool redirectSystem32)
    : State_(std::make_unique<State>(layout, codePage, redirectSystem32)) {}

// Defined here because unique_ptr needs the complete State to delete it, and the header only
// declares that type.
FileSystem::~FileSystem() = default;

DWORD FileSystem::GetFileAttributes(const std::string& fileName) {
  std::lock_guard guard(State_->Mutex);
  ResolvedPath resolved;
  // Each further step runs only while error is zero, so the first failure is the one reported.
  DWORD error = State_->Resolve(fileName, resolved);
  if (!error && !resolved.Exists) error = NotFoundError(resolved);
  struct stat st;
  if (!error && !StatEntry(resolved.HostPath, st)) error = Win32ErrorFromErrno(errno);
  if (error) {
    SetLastError(error);
    return INVALID_FILE_ATTRIBUTES;
  }
  return DosAttributesOf(resolved.HostPath, st, resolved.IsRoot ? "" : resolved.HostName);
}

BOOL FileSystem::SetFileAttributes(const std::string& fileName, DWORD attributes) {
  std::lock_guard guard(State_->Mutex);
  ResolvedPath resolved;
  if (DWORD error = State_->Resolve(fileName, resolved)) return Fail(error);
  if (!resolved.Exists) return Fail(NotFoundError(resolved));
  if (DWORD error = WriteDosAttributes(resolved.HostPath, attributes, State_->Umask)) return Fail(error);
  return TRUE;
}

BOOL FileSystem::CreateDirectory(const std::string& pathName) {
  std::lock_guard guard(State_->Mutex);
  ResolvedPath resolved;
  if (DWORD error = State_->Resolve(pathName, resolved)) return Fail(error);
  // Resolution ignores case, so "Data" is refused where "data" exists, although mkdir alone would
  // make a second directory.
  if (resolved.Exists) return Fail(ERROR_ALREADY_EXISTS);
  if (!resolved.ParentExists) return Fail(ERROR_PATH_NOT_FOUND);
  // The mode is narrowed by the process umask. Only the last component is made; a missing parent
  // was refused above.
  if (mkdir(resolved.HostPath.c_str(), 0777) != 0) return FailFromErrno();
  return TRUE;
}

BOOL FileSystem::RemoveDirectory(const std::string& pathName) {
  std::lock_guard guard(State_->Mutex);
  ResolvedPath resolved;
  if (DWORD error = State_->Resolve(pathName, resolved)) return Fail(error);
  if (!resolved.Exists) return Fail(NotFoundError(resolved));
  if (resolved.IsRoot) return Fail(ERROR_ACCESS_DENIED);
  struct stat st;
  if (!StatEntry(resolved.HostPath, st)) return FailFromErrno();
  // StatEntry follows links, so a link to a directory passes here, while a dangling link is
  // refused.
  if (!S_ISDIR(st.st_mode)) return Fail(ERROR_DIRECTORY);
  // A process's current directory is open on Windows and cannot be removed.
  ResolvedPath current;
  // Host paths are compared after resolution, so a relative name or another case for the current
  // directory is caught as well.
  if (State_->Resolve(State_->Current.Directory, current) == ERROR_SUCCESS && current.Exists &&
      current.HostPath == resolved.HostPath)
    return Fail(ERROR_SHARING_VIOLATION);
  struct stat link;
  // A symlink to a directory goes as a link, the directory stays.
  int result = lstat(resolved.HostPath.c_str(), &link) == 0 && S_ISLNK(link.st_mode) ? unlink(resolved.HostPath.c_str())
                                                                                      : rmdir(resolved.HostPath.c_str());
  if (result != 0) return errno == EEXIST ? Fail(ERROR_DIR_NOT_EMPTY) : FailFromErrno();
  // Reached only after a successful removal, so a failed call leaves the resolver as it was.
  State_->Resolver.Forget(resolved.HostPath);
  return TRUE;
}

// Splits the name into directory and mask, takes the matching names, and makes a handle only once
// a first entry has been described. "C:\dir\*.txt" gives "C:\dir\" and "*.txt".
HANDLE FileSystem::FindFirstFile(const std::string& fileName, WIN32_FIND_DATA& findData) {
  std::lock_guard guard(State_->Mutex);
  auto failed = [](DWORD error) {
    SetLastError(error);
    return INVALID_HANDLE_VALUE;
  };
  // The mask is taken as given: trailing dots are significant in it ("*.").
  std::size_t split = fileName.find_last_of("\\/");
  // "C:*.txt" has no separator. Splitting at the colon gives directory "C:" and mask "*.txt";
  // otherwise the whole string would be a mask in the current directory.
  if (split == std::string::npos && fileName.size() >= 2 && fileName[1] == ':') split = 1;
  // The separator stays with the directory, so "C:\*" searches "C:\" and not "C:".
  std::string directory = split == std::string::npos ? "." : fileName.substr(0, split + 1);
  std::string mask = split == std::string::npos ? fileName : fileName.substr(split + 1);
  // Must come before the mask test: an empty name also has an empty mask, but fails with a
  // different error.
  if (fileName.empty()) return failed(ERROR_PATH_NOT_FOUND);
  if (mask.empty()) return failed(ERROR_FILE_NOT_FOUND);
  if (mask == "." || mask == "..") {
    // The directory named by the whole path, as an entry of its parent.
    std::string fullPath;
    if (DWORD error = MakeFullPath(fileName, State_->Current, fullPath)) return failed(error);
    fullPath = WithoutTrailingSeparator(fullPath);
    // Three characters or fewer is a drive's root, which has no parent to be listed in.
    if (fullPath.size() <= 3) return failed(ERROR_FILE_NOT_FOUND);
    // A name completed to "C:\a" is split into directory "C:\" and mask "a". The trailing
    // separator had to go first, or the mask would be empty.
    split = fullPath.rfind('\\');
    directory = fullPath.substr(0, split + 1);
    mask = fullPath.substr(split + 1);
  }

  ResolvedPath resolved;
  if (DWORD error = State_->Resolve(directory, resolved)) return failed(error);
  struct stat st;
  if (!resolved.Exists || stat(resolved.HostPath.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
    return failed(ERROR_PATH_NOT_FOUND);
  // ASCII bytes have the same values as UTF-16 units, so they are widened one by one without the
  // code page.
  Wildcard wildcard(IsAscii(mask) ? std::u16string(mask.begin(), mask.end()) : State_->Ansi.AnsiToUtf16(mask));
  std::vector<FoundName> names;
  if (!ListMatching(resolved.HostPath, resolved.ParentHostPath, !resolved.IsRoot, wildcard, State_->Ansi, names))
    return failed(Win32ErrorFromErrno(errno));
  auto search = std::make_unique<FileSearch>(std::move(names));
  // Next skips entries deleted since the listing, so this can fail even when names were found. The
  // search is then freed and no handle is made.
  if (!search->Next(findData)) return failed(ERROR_FILE_NOT_FOUND);
  return State_->Handles.AddSearch(std::move(search));
}

BOOL FileSystem::FindNextFile(HANDLE findFile, WIN32_FIND_DATA& findData) {
  std::lock_guard guard(State_->Mutex);
  FileSearch* search = State_->Handles.Search(findFile);
  if (!search) return Fail(ERROR_INVALID_HANDLE);
  // Reaching the end does not release the search; the handle stays valid until FindClose.
  if (!search->Next(findData)) return Fail(ERROR_NO_MORE_FILES);
  return TRUE;
}

BOOL FileSystem::FindClose(HANDLE findFile) {
  std::lock_guard guard(State_->Mutex);
  if (!State_->Handles.RemoveSearch(findFile)) return Fail(ERROR_INVALID_HANDLE);
  return TRUE;
}

BOOL FileSystem::GetFullPathName(const std::string& fileName, std::string& fullPath) {
  std::lock_guard guard(State_->Mutex);
  // The path is only completed, not resolved, so it need not exist.
  if (DWORD error = MakeFullPath(fileName, State_->Current, fullPath)) return Fail(error);
  return TRUE;
}

BOOL FileSystem::GetShortPathName(const std::string& longPath, std::string& shortPath) {
  std::lock_guard guard(State_->Mutex);
  ResolvedPath resolved;
  if (DWORD error = State_->Resolve(longPath, resolved)) return Fail(error);
  if (!resolved.Exists) return Fail(NotFoundError(resolved));
  // No 8.3 names are stored on the host: Windows with short names disabled
  // returns the long path as given, and so do we.
  shortPath = longPath;
  return TRUE;
}

BOOL FileSystem::GetCurrentDirectory(std::string& path) {
  std::lock_guard guard(State_->Mutex);
  path = State_->Current.Directory;
  return TRUE;
}

// Nothing is stored until the target has proved to be an existing directory, so a failed call
// keeps the old one. The host process's own directory is not changed.
BOOL FileSystem::SetCurrentDirectory(const std::string& path) {
  std::lock_guard guard(State_->Mutex);
  std::string fullPath;
  if (DWORD error = MakeFullPath(path, State_->Current, fullPath)) return Fail(error);
  ResolvedPath resolved;
  if (DWORD error = State_->Resolver.Resolve(fullPath, resolved)) return Fail(error);
  if (!resolved.Exists) return Fail(NotFoundError(resolved));
  struct stat st;
  if (stat(resolved.HostPath.c_str(), &st) != 0) return FailFromErrno();
  if (!S_ISDIR(st.st_mode)) return Fail(ERROR_DIRECTORY);
  // "C:\a\" is stored as "C:\a", while "C:\" keeps its separator.
  fullPath = WithoutTrailingSeparator(fullPath);
  State_->Current.Directory = fullPath;
  // The letter is folded to upper case so that "c:\x" and "C:\y" update the same PerDrive entry.
  char drive = fullPath[0] >= 'a' && fullPath[0] <= 'z' ? static_cast<char>(fullPath[0] - 'a' + 'A') : fullPath[0];
  State_->Current.PerDrive[drive] = fullPath;
  return TRUE;
}

BOOL FileSystem::GetDiskFreeSpaceEx(const std::string& directoryName, ULONGLONG* freeBytesAvailable,
                                    ULONGLONG* totalBytes, ULONGLONG* totalFreeBytes) {
  std::lock_guard guard(State_->Mutex);
  ResolvedPath resolved;
  if (DWORD error = State_->Resolve(directoryName.empty() ? State_->Current.Directory : directoryName, resolved))
    return Fail(error);
  if (!resolved.Exists) return Fail(NotFoundError(resolved));
  struct statvfs fs;
  if (statvfs(resolved.HostPath.c_str(), &fs) != 0) return FailFromErrno();
  // statvfs counts blocks in units of f_frsize; f_bsize stands in where that is zero. 1000 blocks
  // of 4096 make 4096000 bytes.
  ULONGLONG unit = fs.f_frsize ? fs.f_frsize : fs.f_bsize;
  // f_bavail leaves out blocks reserved for privileged users and f_bfree includes them, so the two
  // free figures can differ. The cast comes before the multiplication so that it is done in 64
  // bits.
  if (freeBytesAvailable) *freeBytesAvailable = static_cast<ULONGLONG>(fs.f_bavail) * unit;
  if (totalBytes) *totalBytes = static_cast<ULONGLONG>(fs.f_blocks) * unit;
  if (totalFreeBytes) *totalFreeBytes = static_cast<ULONGLONG>(fs.f_bfree) * unit;
  return TRUE;
}

// Existence is not checked, so a name about to be created can be mapped too.
std::optional<std::string> FileSystem::ToHostPath(const std::string& windowsPath) {
  std::lock_guard guard(State_->Mutex);
  ResolvedPath resolved;
  if (DWORD error = State_->Resolve(windowsPath, resolved)) {
    SetLastError(error);
    return std::nullopt;
  }
  return resolved.HostPath;
}

std::optional<std::string> FileSystem::ToWindowsPath(const std::string& hostPath) {
  std::lock_guard guard(State_->Mutex);
  std::optional<std::string> windowsPath = State_->WindowsPathOf(hostPath);
  if (!windowsPath) SetLastError(ERROR_PATH_NOT_FOUND);
  return windowsPath;
}

}  // namespace win::prefix
