/*
 * Turns a full Windows path into a host path by walking its components down from the root of the
 * drive. Resolve splits and converts the path, lets Redirect swap the system directory, and tries
 * the spelling as given with one lstat before it walks. The walk calls Find for a component, which
 * asks the Names cache before it scans the directory. Forget drops the cached entries at and below
 * a host path that was deleted or renamed.
 */
#include "win/prefix/PathResolver.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <memory>
#include <optional>

#include "win/ErrorCodes.h"
#include "win/prefix/NameFolding.h"
#include "win/prefix/WindowsPath.h"

namespace win::prefix {

namespace {

// Enough for a large installation; past it the hints start over.
constexpr std::size_t MaximumCachedNames = 65536;

// Uses lstat rather than stat, so a dangling symlink counts as present. error is written only on
// failure.
bool Present(const std::string& path, int& error) {
  struct stat st;
  if (lstat(path.c_str(), &st) == 0) return true;
  error = errno;
  return false;
}

// A host name cannot contain NUL, so the directory and the folded name cannot run into each other.
std::string Key(const std::string& directory, const std::string& foldedName) {
  return directory + '\0' + foldedName;
}

// The map is ordered, so keys sharing a prefix lie together and the loop can stop at the first one
// without it.
void EraseRange(std::map<std::string, std::string>& names, const std::string& prefix) {
  auto it = names.lower_bound(prefix);
  while (it != names.end() && it->first.compare(0, prefix.size(), prefix) == 0) it = names.erase(it);
}

}  // namespace

PathResolver::PathResolver(const Drives& drives, const CodePage& codePage, bool redirectSystem32)
    : DriveTable(drives), Ansi(codePage), RedirectSystem32(redirectSystem32) {}

std::string PathResolver::ToUtf8(const std::string& ansi) const {
  if (IsAscii(ansi) || Ansi.Number() == 65001) return ansi;
  return Ansi.AnsiToUtf8(ansi);
}

// For a.dll, windows\Sysnative becomes windows\system32, while windows\system32 becomes
// windows\syswow64. The else keeps the result of the first swap from being redirected again.
void PathResolver::Redirect(std::vector<std::string>& components) const {
  if (!RedirectSystem32 || components.size() < 2 || FoldUtf8Name(components[0]) != "WINDOWS") return;
  std::string second = FoldUtf8Name(components[1]);
  if (second == "SYSNATIVE") {
    components[1] = "system32";
  } else if (second == "SYSTEM32") {
    // Windows keeps these shared folders out of the 32-bit view.
    if (components.size() >= 3) {
      std::string third = FoldUtf8Name(components[2]);
      if (third == "CATROOT" || third == "CATROOT2" || third == "DRIVERSTORE" || third == "LOGFILES" ||
          third == "SPOOL")
        return;
      if (third == "DRIVERS" && components.size() >= 4 && FoldUtf8Name(components[3]) == "ETC") return;
    }
    components[1] = "syswow64";
  }
}

DWORD PathResolver::Resolve(const std::string& fullPath, ResolvedPath& resolved) {
  WindowsPath path;
  if (DWORD error = SplitFullPath(fullPath, path)) return error;
  std::optional<std::string> root = DriveTable.Root(path.Drive);
  if (!root) return ERROR_PATH_NOT_FOUND;
  std::vector<std::string> components;
  components.reserve(path.Components.size());
  for (const std::string& component : path.Components) {
    std::string name = ToUtf8(component);
    if (name.empty() || name.find('/') != std::string::npos) return ERROR_INVALID_NAME;
    components.push_back(std::move(name));
  }
  if (path.Drive == 'C') Redirect(components);

  resolved = ResolvedPath();
  int error = 0;
  if (components.empty()) {
    resolved.HostPath = resolved.ParentHostPath = *root;
    resolved.IsRoot = true;
    resolved.Exists = resolved.ParentExists = Present(*root, error);
    return resolved.Exists ? ERROR_SUCCESS : ERROR_PATH_NOT_FOUND;
  }

  // The common case first: every component spelled as on the host.
  std::string exact = *root;
  for (std::size_t i = 0; i + 1 < components.size(); ++i) exact = JoinHostPath(exact, components[i]);
  std::string exactParent = exact;
  exact = JoinHostPath(exact, components.back());
  if (Present(exact, error)) {
    resolved.HostPath = exact;
    resolved.ParentHostPath = exactParent;
    resolved.HostName = resolved.GivenName = components.back();
    resolved.Exists = resolved.ParentExists = true;
    return ERROR_SUCCESS;
  }
  if (!Present(*root, error)) return ERROR_PATH_NOT_FOUND;

  std::string current = *root;
  Lookup lookup = Lookup::Found;
  // lookup carries over between components. If the root holds just "foo", then Foo\bar\x finds
  // foo, misses bar and turns to NoDirectory, so x is taken as given without a lookup: HostPath
  // ends in foo/bar/x and ParentExists is false. A miss on the last component leaves ParentExists
  // true.
  for (std::size_t i = 0; i < components.size(); ++i) {
    bool last = i + 1 == components.size();
    if (last) resolved.ParentHostPath = current;
    std::string hostName = components[i];
    if (lookup == Lookup::Found) lookup = Find(current, components[i], hostName);
    if (last) {
      resolved.HostName = hostName;
      resolved.GivenName = components[i];
      resolved.Exists = lookup == Lookup::Found;
      resolved.ParentExists = lookup != Lookup::NoDirectory;
    } else if (lookup == Lookup::Missing) {
      lookup = Lookup::NoDirectory;
    }
    current = JoinHostPath(current, hostName);
  }
  resolved.HostPath = current;
  return ERROR_SUCCESS;
}

PathResolver::Lookup PathResolver::Find(const std::string& directory, const std::string& name, std::string& hostName) {
  int error = 0;
  if (Present(JoinHostPath(directory, name), error)) {
    hostName = name;
    return Lookup::Found;
  }
  // Here directory itself is not a directory, so neither the cache nor a scan could help.
  if (error == ENOTDIR) return Lookup::NoDirectory;

  std::string folded = FoldUtf8Name(name);
  std::string key = Key(directory, folded);
  if (auto cached = Names.find(key); cached != Names.end()) {
    if (Present(JoinHostPath(directory, cached->second), error)) {
      hostName = cached->second;
      return Lookup::Found;
    }
    // The remembered name is gone, but the scan below may still find another spelling.
    Names.erase(cached);
  }

  std::unique_ptr<DIR, int (*)(DIR*)> scan(opendir(directory.c_str()), closedir);
  // A directory that exists but may not be read counts as holding no match, which keeps
  // ParentExists true for a last component.
  if (!scan) return errno == EACCES ? Lookup::Missing : Lookup::NoDirectory;
  bool asciiTarget = IsAscii(folded);
  while (dirent* entry = readdir(scan.get())) {
    std::string_view candidate(entry->d_name);
    if (candidate == "." || candidate == "..") continue;
    // Folding keeps the length of ASCII names: a cheap test first.
    if (asciiTarget && candidate.size() != folded.size() && IsAscii(candidate)) continue;
    if (FoldUtf8Name(candidate) != folded) continue;
    hostName = std::string(candidate);
    if (Names.size() >= MaximumCachedNames) Names.clear();
    Names[key] = hostName;
    return Lookup::Found;
  }
  return Lookup::Missing;
}

void PathResolver::Forget(const std::string& hostPath) {
  std::size_t slash = hostPath.rfind('/');
  if (slash != std::string::npos && slash + 1 < hostPath.size()) {
    std::string directory = slash == 0 ? "/" : hostPath.substr(0, slash);
    Names.erase(Key(directory, FoldUtf8Name(hostPath.substr(slash + 1))));
  }
  // Keys for names directly in hostPath go on with NUL, deeper ones with a slash. A sibling such
  // as hostPath plus "2" matches neither prefix and stays cached.
  EraseRange(Names, hostPath + '\0');
  EraseRange(Names, hostPath + '/');
}

}  // namespace win::prefix
