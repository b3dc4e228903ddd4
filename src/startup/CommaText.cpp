/*
 * Converts between a comma-separated text and a list of strings, and looks names up in such lists.
 * Parsing and writing share one notion of a separator, so an item that contains one is quoted and
 * read back whole. Name comparison folds only A to Z, whatever the locale.
 */
#include "startup/CommaText.h"

#include <algorithm>

namespace startup {

namespace {

constexpr std::size_t MaxCommaTextLength = 4095;

// Without the unsigned cast, bytes from 0x80 up could be negative and count as separators.
bool IsSeparator(char c) { return c == ',' || static_cast<unsigned char>(c) <= ' '; }

bool NeedsQuotes(const std::string& item) {
  return item.empty() ||
         std::any_of(item.begin(), item.end(), [](char c) { return IsSeparator(c) || c == '"'; });
}

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

std::vector<std::string> ParseCommaText(const std::string& text) {
  // Longer text is cut here, even in the middle of an item.
  const std::string input = text.substr(0, MaxCommaTextLength);
  std::vector<std::string> items;
  std::size_t at = 0;
  while (at < input.size()) {
    if (IsSeparator(input[at])) {
      ++at;
      continue;
    }
    std::string item;
    if (input[at] == '"') {
      for (++at; at < input.size(); ++at) {
        if (input[at] != '"') {
          // A doubled quote stands for one, so "a""b" gives a"b; an unclosed quote runs to the
          // end.
          item += input[at];
        } else if (at + 1 < input.size() && input[at + 1] == '"') {
          item += '"';
          ++at;
        } else {
          ++at;
          break;
        }
      }
    } else {
      while (at < input.size() && !IsSeparator(input[at])) item += input[at++];
    }
    // Empty items are dropped, quoted ones too: a,"",b gives a and b.
    if (!item.empty()) items.push_back(std::move(item));
  }
  return items;
}

std::string MakeCommaText(const std::vector<std::string>& items) {
  std::string text;
  for (std::size_t i = 0; i < items.size(); ++i) {
    const std::string& item = items[i];
    if (i > 0) text += ',';
    if (!NeedsQuotes(item)) {
      text += item;
      continue;
    }
    text += '"';
    for (char c : item) {
      if (c == '"') text += '"';
      text += c;
    }
    text += '"';
  }
  return text;
}

bool SameText(const std::string& a, const std::string& b) {
  return std::ranges::equal(a, b, [](char x, char y) { return LowerAscii(x) == LowerAscii(y); });
}

bool ListContains(const std::vector<std::string>& list, const std::string& name) {
  return std::any_of(list.begin(), list.end(), [&](const std::string& item) { return SameText(item, name); });
}

}  // namespace startup
