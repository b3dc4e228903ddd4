// The path rules of the folder list, apart from the list itself: the drive
// part of a path, the items that show the way from the root down to the
// current folder, the indent of a folder, and the path of an item. Paths are
// ANSI; the scans step over the trail bytes of double-byte characters.
#pragma once

#include <string>
#include <vector>

namespace controls {

enum TFolderKind {
  fkClosed,   // a subfolder of the current folder
  fkOpen,     // the root or a folder on the way down to the current one
  fkCurrent,  // the current folder
};

struct TFolderItem {
  std::string Text;
  TFolderKind Kind;
};

// "C:" of "C:\A", "\\server\share" of "\\server\share\A"; empty when neither.
std::string ExtractFileDrive(const std::string& path);

// The root and each folder down to the current one: C:\A\B gives C:\ and A
// (open) and B (current); C:\ gives C:\ (current); \\server\share\A gives
// \\server\share\ (open) and A (current).
std::vector<TFolderItem> FolderPathItems(const std::string& currentFolder);

// The number of "\" in path with one at its end, less 3 for a network path.
int FolderLevel(const std::string& path);

// Pixels from the item's left edge to its picture: the way down is indented
// by its place in the list, the subfolders one step below the current folder.
int FolderIndent(int index, TFolderKind kind, const std::string& currentFolder);

// The full path of an item of the list shown for currentFolder.
std::string FolderItemPath(const std::string& currentFolder, int index, TFolderKind kind, const std::string& text);

}  // namespace controls
