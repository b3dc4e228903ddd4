/*
 * Reduces a prefix to text and compares two such reductions. TakePrefixSnapshot flushes the
 * registry, then walks the tree and keeps one description per path, while the hives go through
 * HiveWithoutTimes instead because their raw bytes change with each time stamp.
 * SnapshotDifferences matches the two results by path and by hive line.
 */
#include "PrefixSnapshot.h"

#include <sys/stat.h>
#include <sys/xattr.h>

#include <filesystem>
#include <set>
#include <sstream>

#include "InstallTestSupport.h"
#include "win/Api.h"

namespace installtest {

namespace {

namespace fs = std::filesystem;

std::string DosAttributes(const fs::path& path) {
  // One byte of the buffer stays free. A missing, empty or longer attribute gives "-", so the
  // description keeps its three fields.
  char value[64] = {};
  const ssize_t size = lgetxattr(path.c_str(), "user.DOSATTRIB", value, sizeof value - 1);
  return size > 0 ? std::string(value, static_cast<std::size_t>(size)) : "-";
}

std::string Describe(const fs::path& path) {
  struct stat st;
  // lstat and lgetxattr look at a link itself, so a dangling link is still described by its target
  // text.
  if (lstat(path.c_str(), &st) != 0) return "gone";
  std::ostringstream text;
  text << std::oct << (st.st_mode & 07777) << std::dec << ' ' << DosAttributes(path) << ' ';
  if (S_ISLNK(st.st_mode))
    text << "link " << fs::read_symlink(path).string();
  else if (S_ISDIR(st.st_mode))
    text << "dir";
  else
    text << "file " << ReadHostFile(path.string());
  return text.str();
}

// Wine stamps keys with the time of their last change: "[key] 1797611132"
// and "#time=...". A key that was changed and changed back differs only there.
std::string HiveWithoutTimes(const std::string& text) {
  std::istringstream lines(text);
  std::string result;
  for (std::string line; std::getline(lines, line);) {
    if (line.starts_with("#time=")) continue;
    if (line.starts_with("[")) {
      const std::size_t end = line.rfind("] ");
      // Searching from the right keeps brackets inside a key name. Only a tail made wholly of
      // digits is cut: "[a] 17" becomes "[a]".
      if (end != std::string::npos && line.find_first_not_of("0123456789", end + 2) == std::string::npos)
        line.resize(end + 1);
    }
    result += line + '\n';
  }
  return result;
}

bool IsHiveFile(const fs::path& relative) {
  return relative == "system.reg" || relative == "user.reg" || relative == "userdef.reg" ||
         relative == ".cv-registry.lock";
}

std::set<std::string> Lines(const std::string& text) {
  std::set<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.insert(line);
  return lines;
}

}  // namespace

TPrefixSnapshot TakePrefixSnapshot(const cvtest::TempPrefix& prefix) {
  // The hives are read from disk below, so pending changes must be written out first.
  win::RegFlushKey(win::HKEY_LOCAL_MACHINE);
  TPrefixSnapshot snapshot;
  const fs::path root = prefix.Directory();
  for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
    const fs::path relative = fs::relative(it->path(), root);
    if (IsHiveFile(relative)) continue;
    snapshot.Entries[relative.string()] = Describe(it->path());
    // What lies behind a link, such as a drive outside the prefix, is not walked.
    if (it->is_symlink()) it.disable_recursion_pending();
  }
  for (const char* hive : {"system.reg", "user.reg", "userdef.reg"})
    snapshot.Hives[hive] = HiveWithoutTimes(ReadHostFile((root / hive).string()));
  return snapshot;
}

std::string SnapshotDifferences(const TPrefixSnapshot& before, const TPrefixSnapshot& after) {
  std::ostringstream out;
  for (const auto& [path, what] : before.Entries) {
    auto found = after.Entries.find(path);
    if (found == after.Entries.end())
      out << "gone: " << path << '\n';
    else if (found->second != what)
      out << "changed: " << path << ": " << what << " -> " << found->second << '\n';
  }
  for (const auto& [path, what] : after.Entries)
    if (!before.Entries.contains(path)) out << "new: " << path << " (" << what << ")\n";
  for (const auto& [hive, text] : before.Hives) {
    const std::set<std::string> old = Lines(text);
    // at() relies on both snapshots holding the same three hive names, as TakePrefixSnapshot fills
    // them. Sets ignore order, so a hive written out in another order reports nothing.
    const std::set<std::string> now = Lines(after.Hives.at(hive));
    for (const std::string& line : old)
      if (!now.contains(line)) out << hive << " lost: " << line << '\n';
    for (const std::string& line : now)
      if (!old.contains(line)) out << hive << " gained: " << line << '\n';
  }
  return out.str();
}

}  // namespace installtest
