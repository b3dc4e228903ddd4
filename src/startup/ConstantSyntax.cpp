/*
 * Scans strings for braced constants without expanding them. FindConstantEnd is the base:
 * FindSeparator and DecodeParameter call it at an opening brace to jump over or copy a whole
 * constant, and Next steps over the characters in between. The lead bytes come from
 * package::SetupHeader, so the header must be read before double-byte text is scanned.
 */
#include "startup/ConstantSyntax.h"

#include "package/SetupData.h"

namespace startup {

namespace {

int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The index after the character at, stepping over a trail byte.
std::size_t Next(const std::string& s, std::size_t at) {
  return IsConstantLeadByte(s[at]) && at + 1 < s.size() ? at + 2 : at + 1;
}

}  // namespace

bool IsConstantLeadByte(char c) { return package::SetupHeader.LeadBytes.TestBit(static_cast<unsigned char>(c)); }

std::size_t FindConstantEnd(const std::string& s, std::size_t open) {
  if (open + 1 >= s.size()) return std::string::npos;
  if (s[open + 1] == '{') return open + 1;
  int depth = 1;
  std::size_t lastOpen = std::string::npos;
  for (std::size_t at = open + 1; at < s.size();) {
    if (s[at] == '{') {
      // A brace directly after the last counted one makes "{{", one literal brace.
      if (lastOpen != std::string::npos && at == lastOpen + 1) {
        // In "{a{{b}" the brace at 2 raises depth to 2 and the one at 3 takes it back to 1, so the
        // closing brace at 5 is the end.
        --depth;
      } else {
        ++depth;
        lastOpen = at;
      }
    } else if (s[at] == '}') {
      if (--depth == 0) return at;
    }
    at = Next(s, at);
  }
  return std::string::npos;
}

std::size_t FindSeparator(const std::string& s, char c) {
  for (std::size_t at = 0; at < s.size();) {
    if (s[at] == '{') {
      std::size_t end = FindConstantEnd(s, at);
      if (end == std::string::npos) return std::string::npos;
      // In "{pf|x}|y" the search for "|" jumps from 0 to 6 and returns 6.
      at = end + 1;
    } else if (s[at] == c) {
      return at;
    } else {
      at = Next(s, at);
    }
  }
  return std::string::npos;
}

std::optional<std::string> DecodeParameter(const std::string& s) {
  std::string decoded;
  decoded.reserve(s.size());
  for (std::size_t at = 0; at < s.size();) {
    if (s[at] == '{') {
      std::size_t end = FindConstantEnd(s, at);
      // A constant that does not end is copied up to the end of the text.
      std::size_t next = end == std::string::npos ? s.size() : end + 1;
      decoded.append(s, at, next - at);
      at = next;
    } else if (s[at] == '%') {
      if (s.size() - at < 3) return std::nullopt;
      int high = HexDigitValue(s[at + 1]);
      int low = HexDigitValue(s[at + 2]);
      if (high < 0 || low < 0) return std::nullopt;
      // "%7C" gives 7 * 16 + 12 = 124, the character "|".
      decoded += static_cast<char>(high * 16 + low);
      at += 3;
    } else {
      std::size_t next = Next(s, at);
      decoded.append(s, at, next - at);
      at = next;
    }
  }
  return decoded;
}

}  // namespace startup
