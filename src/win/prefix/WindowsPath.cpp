/*
 * Makes full Windows paths and splits them, on strings alone. MakeFullPath has Absolute choose the
 * starting directory and SplitRoot cut off the root, then folds the rest component by component,
 * so that `..` cannot reach into the root. SplitFullPath takes that result and relies on its
 * separators being backslashes.
 */
#include "win/prefix/WindowsPath.h"

#include "win/ErrorCodes.h"

namespace win::prefix {

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

bool IsDriveLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool AllDots(const std::string& component) { return component.find_first_not_of('.') == std::string::npos; }

bool IsUncPath(const std::string& path) { return path.size() >= 2 && IsSeparator(path[0]) && IsSeparator(path[1]); }

bool IsValidName(const std::string& component) {
  for (char c : component) {
    unsigned char u = static_cast<unsigned char>(c);
    // Compared as unsigned, since bytes from 0x80 up may be negative as char and would be refused
    // as control characters.
    if (u < 32 || c == '<' || c == '>' || c == '"' || c == '|' || c == '?' || c == '*') return false;
  }
  return true;
}

// Root ("X:" or "\\server\share") and the rest of a path that is already absolute.
void SplitRoot(const std::string& path, std::string& root, std::string& rest) {
  if (IsUncPath(path)) {
    std::size_t at = 2;
    // Passes the server and then the share: `\\srv\pub\a` gives the root `\\srv\pub` and the rest
    // `\a`. With no share the root is the server alone.
    for (int part = 0; part < 2 && at < path.size(); ++part) {
      while (at < path.size() && !IsSeparator(path[at])) ++at;
      if (part == 0 && at < path.size()) ++at;
    }
    root = path.substr(0, at);
    for (char& c : root)
      if (c == '/') c = '\\';
    while (!root.empty() && root.back() == '\\' && root.size() > 2) root.pop_back();
    rest = path.substr(at);
    return;
  }
  root = path.substr(0, 2);
  rest = path.substr(2);
}

// The absolute form of name before folding: root plus a rest below it.
void Absolute(const std::string& name, const CurrentDirectories& current, std::string& root, std::string& rest) {
  if (IsUncPath(name)) {
    SplitRoot(name, root, rest);
  } else if (name.size() >= 2 && IsDriveLetter(name[0]) && name[1] == ':') {
    if (name.size() >= 3 && IsSeparator(name[2])) {
      SplitRoot(name, root, rest);
      return;
    }
    // Drive-relative: against the current directory of that drive.
    char drive = Upper(name[0]);
    std::string base;
    // The current directory wins if it is on that drive, then the drive's remembered one, then its
    // root. With `D:\w` remembered, `D:x` gives the root `D:` and the rest `\w\x`.
    if (current.Directory.size() >= 2 && Upper(current.Directory[0]) == drive && current.Directory[1] == ':') {
      base = current.Directory;
    } else if (auto found = current.PerDrive.find(drive); found != current.PerDrive.end()) {
      base = found->second;
    } else {
      base = name.substr(0, 2) + "\\";
    }
    SplitRoot(base, root, rest);
    if (name.size() > 2) rest += "\\" + name.substr(2);
  } else {
    std::string base;
    SplitRoot(current.Directory, root, base);
    // Reads name[0], so name must not be empty; MakeFullPath refuses that first. A leading
    // separator keeps just the current root: `\y` under `C:\x` becomes `C:\y`.
    rest = IsSeparator(name[0]) ? name : base + "\\" + name;
  }
}

}  // namespace

DWORD MakeFullPath(const std::string& name, const CurrentDirectories& current, std::string& fullPath) {
  if (name.empty()) return ERROR_INVALID_NAME;
  std::string root;
  std::string rest;
  Absolute(name, current, root, rest);

  std::vector<std::string> components;
  std::string component;
  bool trailingSeparator = !rest.empty() && IsSeparator(rest.back());
  std::size_t at = 0;
  // Runs once more when at equals the size, so that an empty last component, as after a closing
  // separator, is also seen as the last.
  while (at <= rest.size()) {
    std::size_t end = at;
    while (end < rest.size() && !IsSeparator(rest[end])) ++end;
    component = rest.substr(at, end - at);
    bool last = end >= rest.size();
    at = end + 1;
    if (last) {
      // Windows drops every trailing dot and blank of the last component.
      std::size_t keep = component.find_last_not_of(". ");
      // `b. .` becomes `b`, while `...` becomes empty and leaves a trailing separator: `C:\a\...`
      // gives `C:\a\`. The names `.` and `..` are spared, as they are folded below.
      if (component != "." && component != "..") component.erase(keep == std::string::npos ? 0 : keep + 1);
      if (component.empty() && !components.empty() && !rest.empty()) trailingSeparator = true;
    }
    if (component.empty() || component == ".") continue;
    if (component == "..") {
      // At the root there is nothing to remove, so `C:\..\a` gives `C:\a`.
      if (!components.empty()) components.pop_back();
      continue;
    }
    // An inner component loses one trailing dot; a name of dots only is a name.
    if (!last && component.back() == '.' && !AllDots(component)) component.pop_back();
    components.push_back(component);
  }

  fullPath = root;
  for (const std::string& c : components) fullPath += "\\" + c;
  // Without components the root needs its separator, since `C:` alone would mean the drive's
  // current directory.
  if (components.empty() || trailingSeparator) fullPath += "\\";
  return ERROR_SUCCESS;
}

// path is filled while the components are checked, so after an error it may hold the first few;
// use it on ERROR_SUCCESS.
DWORD SplitFullPath(const std::string& fullPath, WindowsPath& path) {
  if (IsUncPath(fullPath)) return ERROR_BAD_NETPATH;
  if (fullPath.size() < 2 || !IsDriveLetter(fullPath[0]) || fullPath[1] != ':') return ERROR_INVALID_NAME;
  path.Drive = Upper(fullPath[0]);
  path.Components.clear();
  std::size_t at = 2;
  while (at < fullPath.size()) {
    std::size_t end = fullPath.find('\\', at);
    if (end == std::string::npos) end = fullPath.size();
    // Empty pieces are skipped, so `C:\` gives no components and a trailing backslash adds none.
    if (end > at) {
      std::string component = fullPath.substr(at, end - at);
      if (!IsValidName(component)) return ERROR_INVALID_NAME;
      path.Components.push_back(std::move(component));
    }
    at = end + 1;
  }
  return ERROR_SUCCESS;
}

}  // namespace win::prefix
