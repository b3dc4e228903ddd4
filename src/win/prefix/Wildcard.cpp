// The translation follows the Win32 layer (`?` → DOS_QM, `*` before a dot →
// DOS_STAR, a dot before a wildcard or at the end → DOS_DOT); the matching
// follows the file system layer's rules for those tokens.
#include "win/prefix/Wildcard.h"

#include "win/prefix/NameFolding.h"

namespace win::prefix {

Wildcard::Wildcard(std::u16string_view mask) {
  std::u16string folded = FoldName(mask);
  for (std::size_t i = 0; i < folded.size(); ++i) {
    char16_t unit = folded[i];
    bool last = i + 1 == folded.size();
    char16_t next = last ? u'\0' : folded[i + 1];
    if (unit == u'?') {
      Tokens.push_back({Kind::DosQuestionMark, 0});
    } else if (unit == u'*') {
      Tokens.push_back({next == u'.' ? Kind::DosStar : Kind::Star, 0});
    } else if (unit == u'.' && (last || next == u'?' || next == u'*')) {
      Tokens.push_back({Kind::DosDot, 0});
    } else {
      Tokens.push_back({Kind::Literal, unit});
    }
  }
}

bool Wildcard::Matches(std::u16string_view name) const {
  std::u16string folded = FoldName(name);
  // One bit per (token, position) already known not to match keeps stars from going exponential.
  std::vector<char> failed((Tokens.size() + 1) * (folded.size() + 1), 0);
  return MatchFrom(0, 0, folded, failed);
}

bool Wildcard::MatchFrom(std::size_t token, std::size_t at, const std::u16string& name,
                         std::vector<char>& failed) const {
  char& known = failed[token * (name.size() + 1) + at];
  if (known) return false;
  bool matched = false;
  if (token == Tokens.size()) {
    matched = at == name.size();
  } else {
    const Token& t = Tokens[token];
    bool atEnd = at == name.size();
    switch (t.What) {
      case Kind::Literal:
        matched = !atEnd && name[at] == t.Unit && MatchFrom(token + 1, at + 1, name, failed);
        break;
      case Kind::Star:
        for (std::size_t end = at; end <= name.size() && !matched; ++end) matched = MatchFrom(token + 1, end, name, failed);
        break;
      case Kind::DosStar: {
        // Any run of characters that does not go past the last dot of the name.
        std::size_t lastDot = name.rfind(u'.');
        std::size_t limit = lastDot == std::u16string::npos || lastDot < at ? name.size() : lastDot;
        for (std::size_t end = at; end <= limit && !matched; ++end) matched = MatchFrom(token + 1, end, name, failed);
        break;
      }
      case Kind::DosQuestionMark:
        // One character, or nothing at a dot or at the end of the name.
        if (atEnd || name[at] == u'.')
          matched = MatchFrom(token + 1, at, name, failed);
        else
          matched = MatchFrom(token + 1, at + 1, name, failed);
        break;
      case Kind::DosDot:
        if (atEnd)
          matched = MatchFrom(token + 1, at, name, failed);
        else
          matched = name[at] == u'.' && MatchFrom(token + 1, at + 1, name, failed);
        break;
    }
  }
  if (!matched) known = 1;
  return matched;
}

}  // namespace win::prefix
