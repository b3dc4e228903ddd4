// Code pages by primary language (the low 10 bits); only Chinese and Serbian
// choose by the sublanguage as well.
#include "packbuild/LanguageCodePage.h"

#include "win/prefix/CodePage.h"

namespace packbuild {

namespace {

struct PrimaryLanguageRow {
  win::WORD Primary;
  win::UINT CodePage;
};

constexpr PrimaryLanguageRow PrimaryLanguages[] = {
    {0x01, 1256}, {0x02, 1251}, {0x03, 1252}, {0x05, 1250}, {0x06, 1252}, {0x07, 1252}, {0x08, 1253},
    {0x09, 1252}, {0x0A, 1252}, {0x0B, 1252}, {0x0C, 1252}, {0x0D, 1255}, {0x0E, 1250}, {0x0F, 1252},
    {0x10, 1252}, {0x11, 932},  {0x12, 949},  {0x13, 1252}, {0x14, 1252}, {0x15, 1250}, {0x16, 1252},
    {0x18, 1250}, {0x19, 1251}, {0x1B, 1250}, {0x1D, 1252}, {0x1E, 874},  {0x1F, 1254}, {0x21, 1252},
    {0x22, 1251}, {0x24, 1250}, {0x25, 1257}, {0x26, 1257}, {0x27, 1257}, {0x2A, 1258}, {0x2D, 1252},
};

constexpr win::WORD Chinese = 0x04;
constexpr win::WORD CroatianSerbian = 0x1A;
constexpr win::LANGID SerbianCyrillic = 0x0C1A;
constexpr win::LANGID ChineseSimplified = 0x0804;
constexpr win::LANGID ChineseSingapore = 0x1004;

}  // namespace

// Sublanguages share a row because only the low 10 bits are looked up: 0x0407 and 0x0807 both give
// 0x07, so 1252.
win::UINT AnsiCodePageOfLanguage(win::LANGID language) {
  const win::WORD primary = language & 0x3FF;
  // The two special primaries must return before the search, as the table has no row for them and
  // would give 0. 0x0C1A has primary 0x1A and gives 1251, any other 0x1A identifier 1250.
  if (primary == Chinese) return language == ChineseSimplified || language == ChineseSingapore ? 936 : 950;
  if (primary == CroatianSerbian) return language == SerbianCyrillic ? 1251 : 1250;
  for (const PrimaryLanguageRow& row : PrimaryLanguages)
    if (row.Primary == primary) return row.CodePage;
  return 0;
}

std::optional<std::string> ToAnsiText(std::string_view utf8, win::UINT codePage) {
  std::string text;
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    if (utf8[i] == '\0') return std::nullopt;
    // Looks back at the source, not at the text built so far, so "\n\n" becomes two CR LF pairs. A
    // CR without LF passes unchanged.
    if (utf8[i] == '\n' && (i == 0 || utf8[i - 1] != '\r')) text.push_back('\r');
    text.push_back(utf8[i]);
  }
  const win::prefix::CodePage ansi(codePage);
  std::string converted = ansi.Utf8ToAnsi(text);
  // Converting back shows any character that was replaced on the way. The comparison is with text,
  // not utf8, whose line breaks may differ.
  if (ansi.AnsiToUtf8(converted) != text) return std::nullopt;
  return converted;
}

}  // namespace packbuild
