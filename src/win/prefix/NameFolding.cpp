// The upper-case mapping comes from the C library's built-in C.UTF-8 locale,
// held in a locale object of its own so the process locale stays untouched.
#include "win/prefix/NameFolding.h"

#include <locale.h>
#include <wctype.h>

#include "win/prefix/CodePage.h"

namespace win::prefix {

namespace {

locale_t UnicodeLocale() {
  // NOTE: without C.UTF-8 (a C library older than glibc 2.35) names fold in ASCII only.
  static const locale_t Locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
  return Locale;
}

char16_t FoldUnit(char16_t unit) {
  if (unit < 0x80) return unit >= 'a' && unit <= 'z' ? static_cast<char16_t>(unit - 'a' + 'A') : unit;
  // Surrogates stay as they are: Windows folds only the basic plane.
  if (unit >= 0xD800 && unit <= 0xDFFF) return unit;
  locale_t locale = UnicodeLocale();
  if (locale == static_cast<locale_t>(0)) return unit;
  wint_t upper = towupper_l(static_cast<wint_t>(unit), locale);
  return upper <= 0xFFFF ? static_cast<char16_t>(upper) : unit;
}

}  // namespace

bool IsAscii(std::string_view text) {
  for (char c : text)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

std::u16string FoldName(std::u16string_view name) {
  std::u16string folded(name);
  for (char16_t& unit : folded) unit = FoldUnit(unit);
  return folded;
}

std::string FoldUtf8Name(std::string_view utf8) {
  if (IsAscii(utf8)) {
    std::string folded(utf8);
    for (char& c : folded)
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return folded;
  }
  return CodePage::Utf16ToUtf8(FoldName(CodePage::Utf8ToUtf16(utf8)));
}

}  // namespace win::prefix
