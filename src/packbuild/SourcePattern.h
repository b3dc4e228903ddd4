// The host files a manifest's file source names: a path whose last part may
// hold the wildcards * (any run of characters) and ? (any one character),
// matched case-sensitively as host file names are, in the path's directory
// and, when asked, in every directory below it.
#pragma once

#include <filesystem>
#include <string_view>
#include <vector>

namespace packbuild {

struct TSourceMatch {
  std::filesystem::path File;    // the pattern's directory joined with SubDir and the name
  std::filesystem::path SubDir;  // relative to the pattern's directory; empty at its top
};

bool HasWildcards(std::string_view text);
bool MatchesWildcard(std::string_view pattern, std::string_view name);

// Regular files only (symbolic links to files count; links to directories
// are not entered): a directory's own files by name, then each of its
// sub-directories by name, so that a package comes out the same on every
// build. Raises std::filesystem::filesystem_error
// when a directory cannot be read.
std::vector<TSourceMatch> MatchSourcePattern(const std::filesystem::path& pattern, bool recurse);

}  // namespace packbuild
