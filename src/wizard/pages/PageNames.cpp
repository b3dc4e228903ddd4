// The characters forbidden in folder and group names.
#include "wizard/pages/PageNames.h"

#include <string_view>

#include "win/Api.h"

namespace wizard {

namespace {
// One constant feeds both functions, so the characters a name is checked for and those a message
// lists stay the same set.
constexpr std::string_view InvalidNameChars = "/:*?\"<>|";
}

bool ContainsInvalidNameChar(const std::string& name, std::size_t from) {
  // A from at or past the end of name gives false without reading a byte.
  for (std::size_t i = from; i < name.size(); i = win::CharNext(name, i))
    if (InvalidNameChars.find(name[i]) != std::string_view::npos) return true;
  return false;
}

std::string InvalidNameCharsText() {
  std::string text;
  for (char c : InvalidNameChars) {
    // The blank goes before each character but the first, so the text neither starts nor ends with
    // one.
    if (!text.empty()) text += ' ';
    text += c;
  }
  return text;
}

}  // namespace wizard
