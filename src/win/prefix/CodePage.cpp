// iconv does the code page tables; UTF-8 <-> UTF-16 is done by hand because it
// is on the hot path of every registry value and file name.
#include "win/prefix/CodePage.h"

#include <iconv.h>

#include <cerrno>
#include <stdexcept>
#include <vector>

namespace win::prefix {

namespace {

// Owns one iconv descriptor for one direction of conversion, from construction to destruction.
class Converter {
 public:
  // iconv_open takes the target encoding first. When it fails the constructor throws, so the
  // destructor does not run and iconv_close never sees the invalid handle.
  Converter(const std::string& to, const std::string& from) : Handle(iconv_open(to.c_str(), from.c_str())) {
    if (Handle == reinterpret_cast<iconv_t>(-1))
      throw std::runtime_error("Code page conversion from " + from + " to " + to + " is not available");
  }
  // A copy would close the same descriptor twice.
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;
  ~Converter() { iconv_close(Handle); }

  // Converts all of input; a sequence that cannot be converted is replaced by
  // `replacement` (already in the target encoding) and skipped by `skipUnit` bytes.
  std::string Convert(std::string_view input, std::string_view replacement, std::size_t skipUnit) const {
    std::string output;
    std::vector<char> buffer(4 * input.size() + 16);
    char* in = const_cast<char*>(input.data());
    std::size_t inLeft = input.size();
    while (inLeft > 0) {
      char* out = buffer.data();
      std::size_t outLeft = buffer.size();
      // iconv moves in and out forward and lowers both counts, so after a stop the next round
      // resumes where this one ended.
      std::size_t result = iconv(Handle, &in, &inLeft, &out, &outLeft);
      // Whatever was converted before a stop is saved first, which keeps a replacement in its
      // place in the text.
      output.append(buffer.data(), out);
      if (result == static_cast<std::size_t>(-1)) {
        // A full buffer is no error in the input: it has just been emptied into output, so
        // conversion simply goes on.
        if (errno == E2BIG) continue;
        output.append(replacement);
        // An incomplete sequence at the end of the input also lands here, so the skip is limited
        // to the bytes left. Skipping at least one byte is what lets the loop end.
        std::size_t skip = std::min(skipUnit, inLeft);
        in += skip;
        inLeft -= skip;
      }
    }
    // Puts the descriptor back in its initial shift state, so a later Convert does not inherit
    // state from this input.
    iconv(Handle, nullptr, nullptr, nullptr, nullptr);
    return output;
  }

 private:
  iconv_t Handle;
};

std::u16string BytesToUtf16(const std::string& bytes) {
  // An odd last byte is dropped by the division.
  std::u16string text(bytes.size() / 2, u'\0');
  for (std::size_t i = 0; i < text.size(); ++i)
    text[i] = static_cast<char16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                    (static_cast<unsigned char>(bytes[2 * i + 1]) << 8));
  return text;
}

}  // namespace

CodePage::CodePage(UINT number) : Number_(number) {}

// An unlisted number becomes CP and its digits, as 1252 gives CP1252. A name iconv does not know
// is noticed only when a Converter is built, not when the CodePage is.
std::string CodePage::IconvName() const {
  switch (Number_) {
    case 932: return "CP932";
    case 936: return "CP936";
    case 949: return "CP949";
    case 950: return "CP950";
    case 20127: return "ASCII";
    case 28591: return "ISO-8859-1";
    case 65001: return "UTF-8";
    default: return "CP" + std::to_string(Number_);
  }
}

std::u16string CodePage::AnsiToUtf16(std::string_view ansi) const {
  if (Number_ == 65001) return Utf8ToUtf16(ansi);
  Converter converter("UTF-16LE", IconvName());
  // The replacement is '?' in UTF-16LE; its length is given because the second byte is zero and
  // would otherwise end the string. ANSI input is skipped a byte at a time.
  return BytesToUtf16(converter.Convert(ansi, std::string("?\0", 2), 1));
}

std::string CodePage::Utf16ToAnsi(std::u16string_view text) const {
  if (Number_ == 65001) return Utf16ToUtf8(text);
  // A character beyond the BMP is one character, so one '?', not one per surrogate.
  std::u16string units;
  units.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Tests that a next unit exists before reading it. An unpaired surrogate is passed on
    // unchanged for the converter to deal with.
    bool pair = text[i] >= 0xD800 && text[i] <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
                text[i + 1] <= 0xDFFF;
    units.push_back(pair ? u'?' : text[i]);
    if (pair) ++i;
  }
  Converter converter(IconvName(), "UTF-16LE");
  // Skipping 2 bytes, one UTF-16 unit, keeps the input aligned after a character that cannot be
  // converted.
  return converter.Convert(Utf16LeBytes(units), "?", 2);
}

// Goes through UTF-16 even for code page 65001, so invalid UTF-8 is dropped there too instead of
// being copied.
std::string CodePage::AnsiToUtf8(std::string_view ansi) const { return Utf16ToUtf8(AnsiToUtf16(ansi)); }

std::string CodePage::Utf8ToAnsi(std::string_view utf8) const { return Utf16ToAnsi(Utf8ToUtf16(utf8)); }

std::string CodePage::Utf16LeBytes(std::u16string_view text) {
  std::string bytes(text.size() * 2, '\0');
  for (std::size_t i = 0; i < text.size(); ++i) {
    bytes[2 * i] = static_cast<char>(text[i] & 0xFF);
    bytes[2 * i + 1] = static_cast<char>(text[i] >> 8);
  }
  return bytes;
}

std::u16string CodePage::Utf8ToUtf16(std::string_view utf8) {
  std::u16string text;
  // Enough for any input: one to three bytes give one unit, and four bytes give two.
  text.reserve(utf8.size());
  std::size_t i = 0;
  while (i < utf8.size()) {
    unsigned char lead = static_cast<unsigned char>(utf8[i]);
    // The lead byte's high bits tell the sequence length; 0 marks a stray trail byte or a byte
    // that cannot start a sequence.
    std::size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
    if (length == 0 || i + length > utf8.size()) {
      ++i;
      continue;
    }
    char32_t code = length == 1 ? lead : length == 2 ? (lead & 0x1F) : length == 3 ? (lead & 0x0F) : (lead & 0x07);
    bool valid = true;
    for (std::size_t k = 1; k < length; ++k) {
      unsigned char trail = static_cast<unsigned char>(utf8[i + k]);
      if ((trail & 0xC0) != 0x80) {
        valid = false;
        break;
      }
      code = (code << 6) | (trail & 0x3F);
    }
    // The smallest code each length may carry, indexed by length. It refuses overlong forms: C0 80
    // decodes to 0, below the 0x80 that two bytes require.
    static constexpr char32_t Minimum[] = {0, 0, 0x80, 0x800, 0x10000};
    if (!valid || code < Minimum[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
      // Only the lead byte is dropped, so a good character behind a broken sequence survives: C3
      // 41 still gives 'A'.
      ++i;
      continue;
    }
    if (code >= 0x10000) {
      // For example, U+1F600 leaves 0xF600, whose upper bits 0x3D and lower ten bits 0x200 give
      // D83D DE00.
      code -= 0x10000;
      text.push_back(static_cast<char16_t>(0xD800 + (code >> 10)));
      text.push_back(static_cast<char16_t>(0xDC00 + (code & 0x3FF)));
    } else {
      text.push_back(static_cast<char16_t>(code));
    }
    i += length;
  }
  return text;
}

std::string CodePage::Utf16ToUtf8(std::u16string_view text) {
  std::string utf8;
  utf8.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    char32_t code = text[i];
    if (code >= 0xD800 && code <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      // Reverses the split in Utf8ToUtf16: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. The
      // extra increment then steps over the low surrogate.
      code = 0x10000 + ((code - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    } else if (code >= 0xD800 && code <= 0xDFFF) {
      code = 0xFFFD;
    }
    if (code < 0x80) {
      utf8.push_back(static_cast<char>(code));
    } else if (code < 0x800) {
      utf8.push_back(static_cast<char>(0xC0 | (code >> 6)));
      utf8.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else if (code < 0x10000) {
      // U+20AC, for example, becomes E2 82 AC: the top four bits, then two groups of six.
      utf8.push_back(static_cast<char>(0xE0 | (code >> 12)));
      utf8.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
      utf8.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else {
      utf8.push_back(static_cast<char>(0xF0 | (code >> 18)));
      utf8.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
      utf8.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
      utf8.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    }
  }
  return utf8;
}

}  // namespace win::prefix
