/*
 * Creates a uniquely named directory below TMPDIR, or /tmp when that is unset or empty, and
 * deletes the tree on destruction, ignoring errors.
 */
#include "support/TempDirectory.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <vector>

namespace cvtest {

TempDirectory::TempDirectory() {
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/cvtest-XXXXXX";
  // mkdtemp replaces the X's in place, so it needs a writable, null-terminated buffer.
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  if (!mkdtemp(name.data())) throw std::runtime_error("mkdtemp failed for " + pattern);
  Path_ = name.data();
}

TempDirectory::~TempDirectory() {
  std::error_code ignored;
  // Tests make read-only files and directories; give write access back first.
  for (auto it = std::filesystem::recursive_directory_iterator(Path_, ignored);
       it != std::filesystem::recursive_directory_iterator(); it.increment(ignored)) {
    // Changing permissions follows a link and could reach a file outside the tree.
    if (!it->is_symlink(ignored))
      std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                   std::filesystem::perm_options::add, ignored);
  }
  std::filesystem::remove_all(Path_, ignored);
}

}  // namespace cvtest
