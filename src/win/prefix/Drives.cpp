/*
 * Finds the host directory behind a drive letter by reading its dosdevices symlink, and joins host
 * paths. Listing all drives asks for each letter in turn, so both share one cache of normalized
 * link targets.
 */
#include "win/prefix/Drives.h"

#include <unistd.h>

#include <filesystem>

namespace win::prefix {

Drives::Drives(std::string dosDevicesDirectory) : DosDevices(std::move(dosDevicesDirectory)) {}

std::optional<std::string> Drives::Root(char letter) const {
  if (letter >= 'A' && letter <= 'Z') letter = static_cast<char>(letter - 'A' + 'a');
  if (letter < 'a' || letter > 'z') return std::nullopt;
  std::string link = DosDevices + "/" + letter + ":";
  char target[4096];
  ssize_t length = readlink(link.c_str(), target, sizeof target);
  // readlink cuts a long target silently, so a completely filled buffer counts as failure.
  if (length <= 0 || static_cast<std::size_t>(length) >= sizeof target) return std::nullopt;
  std::string linkTarget(target, static_cast<std::size_t>(length));
  // The key is the link's text, not the letter: a retargeted link misses the old entry.
  if (auto known = Roots.find(linkTarget); known != Roots.end()) return known->second;
  std::filesystem::path path(linkTarget);
  // With DosDevices "/p/dosdevices", the target "../drive_c" becomes "/p/drive_c"; symlinks inside
  // the path stay unresolved.
  if (path.is_relative()) path = std::filesystem::path(DosDevices) / path;
  std::string root = path.lexically_normal().string();
  while (root.size() > 1 && root.back() == '/') root.pop_back();
  Roots.emplace(linkTarget, root);
  return root;
}

std::vector<std::pair<char, std::string>> Drives::All() const {
  std::vector<std::pair<char, std::string>> drives;
  for (char letter = 'A'; letter <= 'Z'; ++letter)
    if (auto root = Root(letter)) drives.emplace_back(letter, *root);
  return drives;
}

std::string JoinHostPath(const std::string& directory, const std::string& name) {
  if (!directory.empty() && directory.back() == '/') return directory + name;
  return directory + "/" + name;
}

}  // namespace win::prefix
