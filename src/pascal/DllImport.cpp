// Building and reading DLL import texts.
#include "pascal/DllImport.h"

#include <sstream>
#include <vector>

namespace pascal {

namespace {

// Converts between an external declaration's text and the NUL-separated import text. Building
// splits off the target word, reads the options without regard to case and joins four fields;
// parsing splits them again and accepts just the spellings that building writes. The two must
// change together, or texts built here are no longer read back.
std::string Lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

}  // namespace

std::optional<std::string> BuildDllImportText(const std::string& spec, const std::string& declaredName,
                                              std::string& error) {
  std::istringstream words(spec);
  std::string target;
  words >> target;
  std::size_t at = target.find('@');
  // Name@ is refused for want of a library, while @lib.dll passes and takes the declared name
  // below. A blank spec leaves target empty and fails here too.
  if (at == std::string::npos || at + 1 >= target.size()) {
    error = "Expected 'Name@library' as the external name";
    return std::nullopt;
  }
  std::string function = target.substr(0, at);
  if (function.empty()) function = declaredName;
  std::string library = target.substr(at + 1);
  std::string convention = "stdcall";
  std::string options;
  std::string word;
  while (words >> word) {
    std::string w = Lower(word);
    if (w == "stdcall" || w == "cdecl") {
      convention = w;
    } else if (w == "delayload") {
      options = "delayload";
    } else {
      error = "Unknown option '" + word + "' of an external declaration";
      return std::nullopt;
    }
  }
  std::string text = "dll:" + library;
  // Appended as a char, since a NUL taken from a string literal would count as its end and add
  // nothing.
  text += '\0';
  text += function;
  text += '\0';
  text += convention;
  text += '\0';
  text += options;
  return text;
}

std::optional<DllImportSpec> ParseDllImportText(const std::string& text) {
  if (text.compare(0, 4, "dll:") != 0) return std::nullopt;
  std::vector<std::string> parts;
  std::size_t start = 4;
  while (true) {
    std::size_t nul = text.find('\0', start);
    // No NUL is left, so the rest is the last field. Without delayload the built text ends in a
    // NUL, which still yields an empty fourth part here.
    if (nul == std::string::npos) {
      parts.push_back(text.substr(start));
      break;
    }
    parts.push_back(text.substr(start, nul - start));
    start = nul + 1;
  }
  if (parts.size() != 4 || parts[0].empty() || parts[1].empty()) return std::nullopt;
  if (parts[2] != "stdcall" && parts[2] != "cdecl") return std::nullopt;
  if (!parts[3].empty() && parts[3] != "delayload") return std::nullopt;
  return DllImportSpec{parts[0], parts[1], parts[2] == "cdecl", parts[3] == "delayload"};
}

}  // namespace pascal
