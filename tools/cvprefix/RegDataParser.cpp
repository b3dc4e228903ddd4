/*
 * Turns a type name into its number and the text of /d into the bytes to store for that type. The
 * string types get their terminating NULs here, numbers a fixed width, and hexadecimal text is
 * packed two digits to a byte. Text that does not fit the type throws ERegError, so a caller that
 * parses before it opens a key changes nothing on bad input. The text arrives in the prefix's ANSI
 * code page.
 */
#include "RegDataParser.h"

#include <array>
#include <cctype>
#include <string_view>

#include "RegError.h"
#include "win/Constants.h"

namespace cvprefix {

namespace {

struct TypeName {
  std::string_view Name;
  win::DWORD Type;
};

// The names have to be in upper case, since RegTypeFromName raises only the user's text. The array
// size has to match the rows: a spare row would have an empty name and match an empty type name.
constexpr std::array<TypeName, 9> TypeNames{{
    {"REG_NONE", win::REG_NONE},
    {"REG_SZ", win::REG_SZ},
    {"REG_EXPAND_SZ", win::REG_EXPAND_SZ},
    {"REG_BINARY", win::REG_BINARY},
    {"REG_DWORD", win::REG_DWORD},
    {"REG_DWORD_LITTLE_ENDIAN", win::REG_DWORD},
    {"REG_DWORD_BIG_ENDIAN", win::REG_DWORD_BIG_ENDIAN},
    {"REG_MULTI_SZ", win::REG_MULTI_SZ},
    {"REG_QWORD", win::REG_QWORD},
}};

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Decimal, or hexadecimal after "0x"; empty means 0 (as in Wine's reg). No
// sign and no blanks: a number the type cannot hold is refused, not wrapped.
win::ULONGLONG ParseNumber(const std::string& text, win::ULONGLONG maximum) {
  const ERegError invalid("The option [/d] must be followed by a valid numeric value");
  bool hex = text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
  std::string_view digits = std::string_view(text).substr(hex ? 2 : 0);
  // "0x" without digits is refused, although an empty text counts as 0.
  if (hex && digits.empty()) throw invalid;
  win::ULONGLONG base = hex ? 16 : 10;
  win::ULONGLONG value = 0;
  for (char c : digits) {
    int digit = HexDigit(c);
    if (digit < 0 || (!hex && digit > 9)) throw invalid;
    // Tests before multiplying, so value cannot overflow. With the maximum 4294967295 and the text
    // "4294967296", value is 429496729 at the last digit and the limit is (4294967295 - 6) / 10 =
    // 429496728, so it throws; a last digit of 5 gives the limit 429496729 and passes.
    if (value > (maximum - static_cast<win::ULONGLONG>(digit)) / base) throw invalid;
    value = value * base + static_cast<win::ULONGLONG>(digit);
  }
  return value;
}

std::vector<win::BYTE> LittleEndian(win::ULONGLONG value, std::size_t size) {
  std::vector<win::BYTE> bytes(size);
  // The lowest byte comes first: 0x1234 in 4 bytes is 34 12 00 00.
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<win::BYTE>(value >> (8 * i));
  return bytes;
}

// An odd count of digits has an implied leading 0: "123" is 01 23.
std::vector<win::BYTE> ParseHexDigits(const std::string& text) {
  std::vector<win::BYTE> bytes;
  // Holds the high digit that waits for its partner, or -1 when none does. Starting at 0 for an
  // odd count supplies the implied leading digit. Empty text gives no bytes.
  int pending = text.size() % 2 ? 0 : -1;
  for (char c : text) {
    int digit = HexDigit(c);
    if (digit < 0) throw ERegError("The option [/d] must be followed by a valid hexadecimal value");
    if (pending < 0) {
      pending = digit;
    } else {
      bytes.push_back(static_cast<win::BYTE>(pending << 4 | digit));
      pending = -1;
    }
  }
  return bytes;
}

// The NUL is part of the data and counts in the stored size, so empty text gives one byte.
std::vector<win::BYTE> StringData(const std::string& text) {
  std::vector<win::BYTE> bytes(text.begin(), text.end());
  bytes.push_back(0);
  return bytes;
}

// The strings are separated by the /s character, or by "\0" when there is
// none; each ends in a NUL and the list in one more. As in Wine's reg, an
// empty string may only stand alone ("\0" is one empty string, "" none).
std::vector<win::BYTE> MultiStringData(const std::string& text, const std::optional<char>& separator) {
  std::string strings;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // On the last character compare sees one character only, which cannot equal the two of the
    // mark.
    bool ends = separator ? text[i] == *separator : text.compare(i, 2, "\\0") == 0;
    // Steps over the '0' of the mark; a /s separator is a single character.
    if (ends && !separator) ++i;
    strings.push_back(ends ? '\0' : text[i]);
    std::size_t last = strings.size() - 1;
    // Refuses a NUL right after another, as in "a\0\0b", and anything at all after a leading NUL,
    // as in "\0a".
    if (last > 0 && strings[last - 1] == '\0' && (strings[last] == '\0' || last == 1))
      throw ERegError("The option [/d] must be followed by a valid string");
  }
  // Closes the last string unless a separator did: "a\0b" gives 61 00 62 00 00, and both "a" and
  // "a\0" give 61 00 00.
  if (!strings.empty() && strings.back() != '\0') strings.push_back('\0');
  strings.push_back('\0');
  return std::vector<win::BYTE>(strings.begin(), strings.end());
}

std::vector<win::BYTE> Utf16Data(const std::string& text, const win::prefix::CodePage& codePage) {
  std::u16string units = codePage.AnsiToUtf16(text);
  units.push_back(u'\0');
  std::vector<win::BYTE> bytes;
  // Each unit is written low byte first, the NUL included: "A" becomes 41 00 00 00.
  for (char16_t unit : units) {
    bytes.push_back(static_cast<win::BYTE>(unit & 0xFF));
    bytes.push_back(static_cast<win::BYTE>(unit >> 8));
  }
  return bytes;
}

}  // namespace

std::optional<win::DWORD> RegTypeFromName(const std::string& name) {
  for (const TypeName& entry : TypeNames) {
    // Equal lengths are needed before the loop indexes both names with one counter.
    if (entry.Name.size() != name.size()) continue;
    bool same = true;
    for (std::size_t i = 0; i < name.size() && same; ++i)
      same = std::toupper(static_cast<unsigned char>(name[i])) == entry.Name[i];
    if (same) return entry.Type;
  }
  return std::nullopt;
}

std::vector<win::BYTE> ParseRegData(win::DWORD type, const std::optional<std::string>& data,
                                    const std::optional<char>& separator, const win::prefix::CodePage& codePage) {
  const std::string text = data.value_or("");
  switch (type) {
    case win::REG_SZ:
    case win::REG_EXPAND_SZ: return StringData(text);
    case win::REG_MULTI_SZ: return MultiStringData(text, separator);
    case win::REG_DWORD:
    case win::REG_DWORD_BIG_ENDIAN:
      // Absent data has already become empty text, which ParseNumber would read as 0, so the test
      // has to look at data itself. An explicit /d "" passes and stores 0.
      if (!data) throw ERegError("Invalid command line parameters");
      return LittleEndian(ParseNumber(text, 0xFFFFFFFFull), 4);
    case win::REG_QWORD: return LittleEndian(ParseNumber(text, ~0ull), 8);
    case win::REG_BINARY: return ParseHexDigits(text);
    case win::REG_NONE:
    default: return Utf16Data(text, codePage);
  }
}

}  // namespace cvprefix
