// Field targets and automatic web address detection; see LinkDetection.h.
#include "ui/richtext/LinkDetection.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <vector>

#include "ui/richtext/AnsiCodePages.h"

namespace ui::richtext {

namespace {

// Works out what a piece of rich text opens when clicked. HyperlinkFieldTarget splits a field
// instruction into arguments and takes the first one that is neither an option nor an option's
// value. DetectUrls works on finished runs: it hands each stretch of unlinked runs to LinkRuns,
// which joins their text, lets FindUrls locate the addresses and cuts the runs at the bounds.
// Since the search sees the joined text, an address is found even when its formatting changes
// halfway.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// The arguments of a field instruction: quoted strings (where a doubled
// backslash stands for one) or blank-separated words.
std::vector<std::string> FieldArguments(std::string_view instruction) {
  std::vector<std::string> arguments;
  std::size_t at = 0;
  while (true) {
    while (at < instruction.size() && IsBlank(instruction[at])) ++at;
    if (at >= instruction.size()) break;
    std::string argument;
    if (instruction[at] == '"') {
      for (++at; at < instruction.size() && instruction[at] != '"'; ++at) {
        // Only a doubled backslash is folded into one; a single one is kept as an ordinary
        // character.
        if (instruction[at] == '\\' && at + 1 < instruction.size() && instruction[at + 1] == '\\') ++at;
        argument.push_back(instruction[at]);
      }
      // Steps over the closing quote. With no closing quote this goes one past the end, which the
      // size checks at the top of the loop allow for.
      ++at;
    } else {
      while (at < instruction.size() && !IsBlank(instruction[at])) argument.push_back(instruction[at++]);
    }
    arguments.push_back(std::move(argument));
  }
  return arguments;
}

// Text is what must appear in the document, in either case; TargetPrefix is put before the address
// to make it one that can be opened.
struct UrlPrefix {
  std::string_view Text;
  std::string_view TargetPrefix;
};

constexpr std::array<UrlPrefix, 4> UrlPrefixes = {{
    {"http://", ""},
    {"https://", ""},
    {"mailto:", ""},
    {"www.", "http://"},
}};

// Takes a whole code point, not a byte: besides blanks and controls, it stops at quotation marks
// such as U+201C, which take several bytes in UTF-8.
bool EndsUrl(char32_t c) {
  if (c <= 0x20 || c == 0x7F || c == 0xA0 || c == 0x3000) return true;
  if (c >= 0x2000 && c <= 0x200B) return true;
  switch (c) {
    case '<':
    case '>':
    case '"':
    case 0xAB:
    case 0xBB:
    case 0x2028:
    case 0x2029:
    case 0x2018:
    case 0x2019:
    case 0x201C:
    case 0x201D:
      return true;
    default:
      return false;
  }
}

// Closing punctuation after an address belongs to the sentence, not to it;
// a closing bracket stays when the address opened one.
std::size_t TrimUrlEnd(std::string_view text, std::size_t start, std::size_t end) {
  std::string_view url = text.substr(start, end - start);
  constexpr std::string_view Opening = "([{";
  constexpr std::string_view Closing = ")]}";
  std::ptrdiff_t open[3];
  std::ptrdiff_t close[3];
  for (int i = 0; i < 3; ++i) {
    open[i] = std::count(url.begin(), url.end(), Opening[i]);
    close[i] = std::count(url.begin(), url.end(), Closing[i]);
  }
  // For "a.org)." the full stop goes, then the bracket, as it has no partner, leaving "a.org";
  // "a.org/x_(y)" has one of each and keeps its bracket. The decrement keeps the closing count in
  // step with what is left.
  while (end > start) {
    char last = text[end - 1];
    std::size_t bracket = Closing.find(last);
    if (bracket != std::string_view::npos && open[bracket] < close[bracket])
      --close[bracket];
    else if (std::string_view(".,;:!?'").find(last) == std::string_view::npos)
      break;
    --end;
  }
  return end;
}

struct UrlRange {
  std::size_t Start;
  std::size_t End;
  std::string Target;
};

std::vector<UrlRange> FindUrls(std::string_view text) {
  std::vector<UrlRange> ranges;
  std::size_t at = 0;
  while (at < text.size()) {
    // A prefix inside a word does not count: "awww.b.org" is no address.
    bool afterDelimiter = at == 0 || !std::isalnum(static_cast<unsigned char>(text[at - 1]));
    const UrlPrefix* match = nullptr;
    if (afterDelimiter) {
      for (const UrlPrefix& prefix : UrlPrefixes)
        if (EqualsIgnoringCase(text.substr(at, prefix.Text.size()), prefix.Text)) match = &prefix;
    }
    if (match == nullptr) {
      ++at;
      continue;
    }
    std::size_t bodyStart = at + match->Text.size();
    std::size_t end = bodyStart;
    while (end < text.size()) {
      std::size_t next = end;
      if (EndsUrl(NextUtf8(text, next))) break;
      end = next;
    }
    end = TrimUrlEnd(text, bodyStart, end);
    // A prefix with nothing after it is no link; the search goes on behind it. Ranges are
    // therefore never empty, and they come out ascending and without overlap, which LinkRuns
    // relies on.
    if (end > bodyStart) {
      std::string target(match->TargetPrefix);
      target += text.substr(at, end - at);
      ranges.push_back({at, end, std::move(target)});
      at = end;
    } else {
      at = bodyStart;
    }
  }
  return ranges;
}

// Splits the runs [first, last) of one unlinked stretch at the address bounds.
std::vector<RichRun> LinkRuns(const std::vector<RichRun>& runs, std::size_t first, std::size_t last) {
  std::string text;
  for (std::size_t i = first; i < last; ++i) text += runs[i].Text;
  std::vector<UrlRange> urls = FindUrls(text);
  if (urls.empty()) return {runs.begin() + first, runs.begin() + last};
  std::vector<RichRun> result;
  std::size_t runStart = 0;
  std::size_t url = 0;
  for (std::size_t i = first; i < last; ++i) {
    const RichRun& run = runs[i];
    std::size_t runEnd = runStart + run.Text.size();
    std::size_t at = runStart;
    while (at < runEnd) {
      while (url < urls.size() && urls[url].End <= at) ++url;
      std::size_t pieceEnd = runEnd;
      std::string link;
      if (url < urls.size() && urls[url].Start <= at) {
        pieceEnd = std::min(runEnd, urls[url].End);
        link = urls[url].Target;
      } else if (url < urls.size()) {
        pieceEnd = std::min(runEnd, urls[url].Start);
      }
      RichRun piece = run;
      piece.Text = run.Text.substr(at - runStart, pieceEnd - at);
      piece.Link = std::move(link);
      result.push_back(std::move(piece));
      at = pieceEnd;
    }
    runStart = runEnd;
  }
  return result;
}

}  // namespace

std::string HyperlinkFieldTarget(std::string_view instruction) {
  std::vector<std::string> arguments = FieldArguments(instruction);
  if (arguments.empty() || !EqualsIgnoringCase(arguments[0], "HYPERLINK")) return {};
  for (std::size_t i = 1; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (argument.size() == 2 && argument[0] == '\\') {
      char option = static_cast<char>(std::tolower(static_cast<unsigned char>(argument[1])));
      if (option == 'l') return {};
      // \o (tip) and \t (target frame) take a value; \h, \m and \n do not.
      if (option == 'o' || option == 't') ++i;
      continue;
    }
    return argument;
  }
  return {};
}

void DetectUrls(RichParagraph& paragraph) {
  std::vector<RichRun>& runs = paragraph.Runs;
  std::vector<RichRun> result;
  std::size_t i = 0;
  while (i < runs.size()) {
    if (!runs[i].Link.empty()) {
      result.push_back(std::move(runs[i++]));
      continue;
    }
    // The run at i has no link, so last ends up beyond i and the outer loop moves on. Existing
    // links end a stretch, so no address is joined across them.
    std::size_t last = i;
    while (last < runs.size() && runs[last].Link.empty()) ++last;
    for (RichRun& run : LinkRuns(runs, i, last)) result.push_back(std::move(run));
    i = last;
  }
  runs = std::move(result);
}

}  // namespace ui::richtext
