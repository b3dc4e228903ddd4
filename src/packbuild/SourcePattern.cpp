// Wildcard matching by backtracking over the last '*': linear for the
// patterns people write, never exponential.
#include "packbuild/SourcePattern.h"

#include <algorithm>

namespace packbuild {

namespace fs = std::filesystem;

bool HasWildcards(std::string_view text) { return text.find_first_of("*?") != std::string_view::npos; }

// Walks both texts and remembers only the last star, as a later star can absorb whatever an
// earlier one might have. For "*ab" and "aab", the star first takes nothing, 'b' fails against the
// second 'a', the star then takes one character and "ab" matches.
bool MatchesWildcard(std::string_view pattern, std::string_view name) {
  std::size_t p = 0, n = 0;
  std::size_t starP = std::string_view::npos, starN = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == name[n])) {
      ++p;
      ++n;
    } else if (p < pattern.size() && pattern[p] == '*') {
      starP = p++;
      starN = n;
    } else if (starP != std::string_view::npos) {
      p = starP + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  // Pattern left over after the stars means the name was too short: "a?" against "a" stops at the
  // '?'.
  return p == pattern.size();
}

namespace {

// subDir grows in step with dir, so each match keeps its path relative to the starting directory.
void MatchIn(const fs::path& dir, const fs::path& subDir, const std::string& pattern, bool recurse,
             std::vector<TSourceMatch>& matches) {
  std::vector<fs::path> files, dirs;
  for (const fs::directory_entry& entry : fs::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    if (entry.is_regular_file()) {
      if (MatchesWildcard(pattern, name)) files.push_back(entry.path().filename());
    } else if (recurse && entry.is_directory() && !entry.is_symlink()) {
      // A link back to a parent directory would make the recursion endless, hence the symlink test
      // above.
      dirs.push_back(entry.path().filename());
    }
  }
  // directory_iterator gives entries in no specified order.
  std::sort(files.begin(), files.end());
  std::sort(dirs.begin(), dirs.end());
  for (const fs::path& file : files) matches.push_back({dir / file, subDir});
  for (const fs::path& child : dirs) MatchIn(dir / child, subDir / child, pattern, recurse, matches);
}

}  // namespace

std::vector<TSourceMatch> MatchSourcePattern(const fs::path& pattern, bool recurse) {
  std::vector<TSourceMatch> matches;
  const std::string name = pattern.filename().string();
  const fs::path dir = pattern.parent_path();
  // A plain name without recursion needs no directory listing; when the file does not exist the
  // result is empty, not an exception.
  if (!recurse && !HasWildcards(name)) {
    if (fs::is_regular_file(pattern)) matches.push_back({pattern, {}});
    return matches;
  }
  if (fs::is_directory(dir)) MatchIn(dir, {}, name, recurse, matches);
  return matches;
}

}  // namespace packbuild
