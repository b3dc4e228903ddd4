// The file-name masks of FindFirstFile, matched as Windows matches them: the
// mask is translated into the DOS wildcards of the file system layer, so that
// `*.*` also matches names without a dot, `*.` matches only those, and a `?`
// before a dot or at the end may match nothing. Matching ignores case.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace win::prefix {

class Wildcard {
 public:
  explicit Wildcard(std::u16string_view mask);

  bool Matches(std::u16string_view name) const;

 private:
  enum class Kind { Literal, Star, DosStar, DosQuestionMark, DosDot };
  struct Token {
    Kind What;
    char16_t Unit;  // folded; for Literal only
  };

  bool MatchFrom(std::size_t token, std::size_t at, const std::u16string& name, std::vector<char>& failed) const;

  std::vector<Token> Tokens;
};

}  // namespace win::prefix
