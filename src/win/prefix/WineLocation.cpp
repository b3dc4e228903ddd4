/*
 * Answers from the environment and the file system on every call and caches nothing. A set
 * variable settles the answer, found or not; otherwise a PATH search and then one fixed path
 * follow.
 */
#include "win/prefix/WineLocation.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string_view>

namespace win::prefix {

namespace {

bool IsExecutableFile(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

std::optional<std::string> InPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  if (!path) return std::nullopt;
  std::string_view rest(path);
  while (!rest.empty()) {
    std::size_t colon = rest.find(':');
    std::string directory(rest.substr(0, colon));
    rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
    // An empty entry, which POSIX reads as the current directory, is passed over: "/usr/bin::/bin"
    // searches two directories.
    if (directory.empty()) continue;
    std::string candidate = directory + "/" + name;
    if (IsExecutableFile(candidate)) return candidate;
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> FindWineLoader() {
  if (const char* wine = std::getenv("WINE")) {
    if (IsExecutableFile(wine)) return std::string(wine);
    // A bare name has just been tried against the current directory; now PATH gets its turn.
    if (std::string_view(wine).find('/') == std::string_view::npos) return InPath(wine);
    return std::nullopt;
  }
  for (const char* name : {"wine", "wine64"})
    if (std::optional<std::string> found = InPath(name)) return found;
  if (IsExecutableFile("/usr/lib/wine/wine64")) return std::string("/usr/lib/wine/wine64");
  return std::nullopt;
}

}  // namespace win::prefix
