// The folder list's path rules.
#include "controls/NewDirectoryListBoxPaths.h"

#include "win/Api.h"

namespace controls {

namespace {

// Index of the n-th (from 1) "\" at or after from, or npos.
std::size_t FindBackslash(const std::string& s, std::size_t from, int n = 1) {
  // i moves on by CharNext, so the byte after a lead byte is never compared, even when its value
  // equals a backslash.
  for (std::size_t i = from; i < s.size(); i = win::CharNext(s, i))
    if (s[i] == '\\' && --n == 0) return i;
  return std::string::npos;
}

}  // namespace

std::string ExtractFileDrive(const std::string& path) {
  if (path.size() >= 2 && path[1] == ':') return path.substr(0, 2);
  if (path.size() >= 2 && path[0] == '\\' && path[1] == '\\') {
    // The search starts behind the two leading backslashes and takes the second one it meets:
    // index 14 in \\server\share\A, just after the share name.
    std::size_t end = FindBackslash(path, 2, 2);
    return end == std::string::npos ? path : path.substr(0, end);
  }
  return "";
}

std::vector<TFolderItem> FolderPathItems(const std::string& currentFolder) {
  std::vector<TFolderItem> items;
  std::string root = ExtractFileDrive(currentFolder) + "\\";
  std::string rest = currentFolder;
  int level = 0;
  // Only a network root has a backslash as its second character. It goes in whole, since the loop
  // below would split it at its own backslashes. For C:\A\B the loop makes the root item itself.
  if (root.size() >= 2 && root[1] == '\\') {
    rest = currentFolder.size() > root.size() ? currentFolder.substr(root.size()) : "";
    items.push_back({root, rest.empty() ? fkCurrent : fkOpen});
    level = 1;
  }
  if (rest.empty()) return items;
  if (rest.back() != '\\') {
    std::size_t start = 0;
    for (std::size_t end = FindBackslash(rest, 0); end != std::string::npos; end = FindBackslash(rest, start)) {
      std::string part = rest.substr(start, end - start);
      // The root gets back the backslash it was cut at: C:\A\B gives "C:\", then "A", and "B" is
      // left for the current item.
      if (level++ == 0) part += "\\";
      items.push_back({part, fkOpen});
      start = end + 1;
    }
    rest.erase(0, start);
  }
  items.push_back({rest, fkCurrent});
  return items;
}

int FolderLevel(const std::string& path) {
  std::string withBackslash = !path.empty() && path.back() == '\\' ? path : path + "\\";
  int level = 0;
  for (std::size_t i = FindBackslash(withBackslash, 0); i != std::string::npos; i = FindBackslash(withBackslash, i + 1))
    ++level;
  // The leading pair and the backslash before the share name separate no folders: \\server\share\A
  // counts 5 and ends at 2, like C:\A.
  if (withBackslash.starts_with("\\\\")) level -= 3;
  return level;
}

int FolderIndent(int index, TFolderKind kind, const std::string& currentFolder) {
  return (kind == fkClosed ? FolderLevel(currentFolder) : index) * 4 + 4;
}

std::string FolderItemPath(const std::string& currentFolder, int index, TFolderKind kind, const std::string& text) {
  std::string drive = ExtractFileDrive(currentFolder);
  if (index == 0) return drive + "\\";
  switch (kind) {
    case fkClosed: return (!currentFolder.empty() && currentFolder.back() == '\\' ? currentFolder : currentFolder + "\\") + text;
    case fkCurrent: return currentFolder;
    case fkOpen: break;
  }
  std::string below = currentFolder.substr(drive.size());
  // For C:\A\B and index 1, below is "\A\B" and its second backslash is at 2, which gives C:\A.
  std::size_t end = FindBackslash(below, 0, index + 1);
  return drive + below.substr(0, end);
}

}  // namespace controls
