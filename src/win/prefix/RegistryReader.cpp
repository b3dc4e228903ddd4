// Line by line, as Wine's loader reads: a key section starts with "[path]",
// "#" lines are options of the current key (or of the file before the first
// key), "@" and quoted names start values, hex data continues on the next line
// after a backslash. Every escape and number is checked for exactly the digits
// it may have.
#include "win/prefix/RegistryReader.h"

#include <vector>

#include "win/prefix/RegistryError.h"

namespace win::prefix {

namespace {

constexpr std::string_view Header = "WINE REGISTRY Version 2";

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r'; }

std::string_view TrimLeft(std::string_view text) {
  // The start stops at the end of an all-blank text, so the result is then empty.
  std::size_t start = 0;
  while (start < text.size() && IsBlank(text[start])) ++start;
  return text.substr(start);
}

bool IsAllBlank(std::string_view text) { return TrimLeft(text).empty(); }

int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Reads between minDigits and maxDigits hex digits at the start of text.
std::optional<std::uint64_t> ReadHex(std::string_view& text, std::size_t minDigits, std::size_t maxDigits) {
  // The text advances only on success. With at most 2 digits, "1a2" fails because a third digit
  // follows, rather than being read as 0x1a. Sixteen digits are the most that fit.
  std::uint64_t number = 0;
  std::size_t digits = 0;
  while (digits < text.size() && digits < maxDigits && HexDigitValue(text[digits]) >= 0)
    number = (number << 4) | static_cast<std::uint64_t>(HexDigitValue(text[digits++]));
  if (digits < minDigits || (digits < text.size() && HexDigitValue(text[digits]) >= 0)) return std::nullopt;
  text.remove_prefix(digits);
  return number;
}

// Walks the text once, with Current as the key that options and values apply to. The tree is
// filled as lines are read, so after an exception root holds a part of the file and must be thrown
// away.
class Reader {
 public:
  Reader(std::string_view text, RegistryKey& root, const RegistryFileOptions& options)
      : Text(text), Root(root), Options(options) {}

  std::optional<std::string> Run() {
    std::string_view line;
    // An empty file has no first line either, but is reported at line 1.
    if (!NextLine(line)) LineNumber = 1;
    // The match is exact, apart from a carriage return that NextLine has already removed.
    if (line != Header) Fail("not a Wine registry file (the first line must be '" + std::string(Header) + "')");
    while (NextLine(line)) {
      std::string_view content = TrimLeft(line);
      if (content.empty() || content[0] == ';') continue;
      switch (content[0]) {
        case '[': StartKey(content); break;
        // Until the first section Current is null, so the same "#" syntax is read as an option of
        // the file.
        case '#': Current ? ReadKeyOption(content) : ReadFileOption(content); break;
        case '@':
        case '"': ReadValue(content); break;
        default: Fail("unrecognized input " + Quote(content));
      }
    }
    // The last section has no following one to finish it.
    FinishKey();
    // Still zero when no section gave the root a time, as in a file with only the header.
    if (Root.Time == 0) Root.Time = Options.LoadTime;
    return Arch;
  }

 private:
  bool NextLine(std::string_view& line) {
    if (Offset >= Text.size()) return false;
    std::size_t end = Text.find('\n', Offset);
    if (end == std::string_view::npos) end = Text.size();
    line = Text.substr(Offset, end - Offset);
    // This may point one past the end of a last line without a newline, which the test at the top
    // accepts.
    Offset = end + 1;
    ++LineNumber;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.find('\0') != std::string_view::npos) Fail("NUL byte in the line");
    return true;
  }

  [[noreturn]] void Fail(const std::string& what) const {
    throw ERegistryError(Options.FileName + ", line " + std::to_string(LineNumber) + ": " + what);
  }

  static std::string Quote(std::string_view text) {
    constexpr std::size_t Longest = 80;
    std::string quoted = "'";
    // Keeps the message short and on one line: at most 80 bytes are copied and control characters
    // become '?'.
    for (std::size_t i = 0; i < text.size() && i < Longest; ++i)
      quoted += static_cast<unsigned char>(text[i]) < 0x20 ? '?' : text[i];
    if (text.size() > Longest) quoted += "...";
    return quoted + "'";
  }

  // Wine keeps the time a key first got, and gives it to the parents that
  // have none yet: a parent not written in the file takes its first child's.
  void UpdateKeyTime(RegistryKey* key, RegistryTime time) {
    // Zero stands for an unknown time.
    if (time == 0) return;
    // The walk stops at the first key that has a time. If [A\B] with time 100 comes before any
    // [A], both get 100, and a later [A] with time 200 leaves A at 100.
    for (; key && key->Time == 0; key = key->Parent()) {
      key->Time = time;
      if (key == &Root) break;
    }
  }

  void FinishKey() {
    // The section's time is applied only now, so that a more precise "#time=" line inside the
    // section has already set the key's time and wins.
    if (Current) UpdateKeyTime(Current, SectionTime);
    Current = nullptr;
  }

  // An escaped string up to the unescaped endChar, which is consumed.
  std::u16string ReadString(std::string_view& text, char endChar, std::string_view line) const {
    std::u16string result;
    std::size_t i = 0;
    while (true) {
      if (i >= text.size()) Fail("missing closing " + std::string(1, endChar) + " in " + Quote(line));
      // Unsigned, so that bytes from 0x80 up reach the UTF-8 branch instead of looking negative.
      unsigned char c = static_cast<unsigned char>(text[i]);
      if (c == static_cast<unsigned char>(endChar)) break;
      if (c == '\\') {
        i = ReadEscape(text, i + 1, result, line);
      } else if (c < 0x80) {
        result.push_back(c);
        ++i;
      } else {
        i = ReadUtf8(text, i, result, line);
      }
    }
    // Drops the closing character too, leaving the caller what follows it.
    text.remove_prefix(i + 1);
    return result;
  }

  // Takes the index after the backslash and returns the index after the escape.
  std::size_t ReadEscape(std::string_view text, std::size_t i, std::u16string& result, std::string_view line) const {
    if (i >= text.size()) Fail("missing closing quote or bracket in " + Quote(line));
    char c = text[i];
    switch (c) {
      case 'a': result.push_back(7); return i + 1;
      case 'b': result.push_back(8); return i + 1;
      case 't': result.push_back(9); return i + 1;
      case 'n': result.push_back(10); return i + 1;
      case 'v': result.push_back(11); return i + 1;
      case 'f': result.push_back(12); return i + 1;
      case 'r': result.push_back(13); return i + 1;
      case 'e': result.push_back(27); return i + 1;
      case '\\':
      case '"':
      case '[':
      case ']': result.push_back(static_cast<char16_t>(c)); return i + 1;
      case 'x': {
        // Takes as many digits as there are, up to four: "\x41g" is 'A' and then 'g', but "\x41b"
        // is the single unit 0x041B. Surrogate units are accepted one by one, so an unpaired one
        // can be stored this way.
        std::size_t start = ++i;
        char16_t unit = 0;
        while (i < text.size() && i - start < 4 && HexDigitValue(text[i]) >= 0)
          unit = static_cast<char16_t>((unit << 4) | HexDigitValue(text[i++]));
        if (i == start) Fail("bad escape '\\x' without hex digits in " + Quote(line));
        result.push_back(unit);
        return i;
      }
      default:
        if (c >= '0' && c <= '7') {
          // Up to three octal digits: "\101" is 64 + 1 = 65, an 'A', and "\1011" is an 'A'
          // followed by '1'.
          std::size_t start = i;
          char16_t unit = 0;
          while (i < text.size() && i - start < 3 && text[i] >= '0' && text[i] <= '7')
            unit = static_cast<char16_t>((unit << 3) | (text[i++] - '0'));
          result.push_back(unit);
          return i;
        }
        Fail("bad escape '\\" + std::string(1, c) + "' in " + Quote(line));
    }
  }

  std::size_t ReadUtf8(std::string_view text, std::size_t i, std::u16string& result, std::string_view line) const {
    unsigned char lead = static_cast<unsigned char>(text[i]);
    // The high bits of the lead byte give the length; 0 marks a stray continuation byte or a lead
    // byte that UTF-8 does not have.
    std::size_t length = (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
    if (length == 0 || i + length > text.size()) Fail("invalid UTF-8 in " + Quote(line));
    char32_t code = lead & (length == 2 ? 0x1F : length == 3 ? 0x0F : 0x07);
    for (std::size_t k = 1; k < length; ++k) {
      unsigned char trail = static_cast<unsigned char>(text[i + k]);
      if ((trail & 0xC0) != 0x80) Fail("invalid UTF-8 in " + Quote(line));
      code = (code << 6) | (trail & 0x3F);
    }
    // Indexed by length, this rejects overlong forms: the bytes C0 80 decode to 0, below the 0x80
    // that two bytes must reach.
    static constexpr char32_t Minimum[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < Minimum[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
      Fail("invalid UTF-8 in " + Quote(line));
    if (code >= 0x10000) {
      // U+1F600 leaves 0xF600, whose upper part 0x3D gives 0xD83D and whose lower ten bits 0x200
      // give 0xDE00.
      code -= 0x10000;
      result.push_back(static_cast<char16_t>(0xD800 + (code >> 10)));
      result.push_back(static_cast<char16_t>(0xDC00 + (code & 0x3FF)));
    } else {
      result.push_back(static_cast<char16_t>(code));
    }
    return i + length;
  }

  void StartKey(std::string_view line) {
    // Must come before Current and SectionTime change, as it gives the previous key its time.
    FinishKey();
    std::string_view rest = line.substr(1);
    std::u16string path = ReadString(rest, ']', line);
    rest = TrimLeft(rest);
    // Used when no number follows the bracket.
    SectionTime = Options.LoadTime;
    if (!rest.empty() && rest[0] >= '0' && rest[0] <= '9') {
      std::uint64_t seconds = 0;
      while (!rest.empty() && rest[0] >= '0' && rest[0] <= '9') {
        seconds = seconds * 10 + static_cast<std::uint64_t>(rest[0] - '0');
        // Tested after each digit, so a long number is refused before it can overflow 64 bits.
        if (seconds > 0xFFFFFFFFu) Fail("malformed key time in " + Quote(line));
        rest.remove_prefix(1);
      }
      // Turns seconds since 1970 into 100 ns units since 1601.
      SectionTime = seconds * RegistryTicksPerSecond + RegistryTicksFrom1601To1970;
    }
    if (!IsAllBlank(rest)) Fail("malformed key " + Quote(line));

    RegistryKey* key = &Root;
    std::size_t start = 0;
    // An empty path names the root itself. Allowing start to equal the size catches a trailing
    // backslash: after "A\" it is 2, the size, and the name found there is empty.
    while (!path.empty() && start <= path.size()) {
      std::size_t end = path.find(u'\\', start);
      if (end == std::u16string::npos) end = path.size();
      if (end == start) Fail("empty key name in " + Quote(line));
      std::u16string_view name(path.data() + start, end - start);
      RegistryKey* subkey = key->FindSubkey(name);
      // Missing parents are created on the way, and a section that repeats a key continues the
      // existing one.
      key = subkey ? subkey : &key->AddSubkey(std::u16string(name));
      start = end + 1;
    }
    Current = key;
  }

  void ReadFileOption(std::string_view line) {
    constexpr std::string_view ArchOption = "#arch=";
    if (line.substr(0, ArchOption.size()) != ArchOption) Fail("unknown option " + Quote(line));
    std::string_view value = line.substr(ArchOption.size());
    while (!value.empty() && IsBlank(value.back())) value.remove_suffix(1);
    if (value != "win32" && value != "win64") Fail("unknown architecture " + Quote(line));
    // Repeated options must agree with each other as well as with the expected architecture.
    if ((Arch && *Arch != value) || (Options.ExpectedArch && *Options.ExpectedArch != value))
      Fail("mismatched architecture " + Quote(line) + ": the prefix is " +
           (Options.ExpectedArch ? *Options.ExpectedArch : *Arch));
    Arch = std::string(value);
  }

  void ReadKeyOption(std::string_view line) {
    constexpr std::string_view TimeOption = "#time=";
    // The opening quote is part of the prefix, so ReadString starts at the first character of the
    // class.
    constexpr std::string_view ClassOption = "#class=\"";
    constexpr std::string_view LinkOption = "#link";
    if (line.substr(0, TimeOption.size()) == TimeOption) {
      std::string_view rest = line.substr(TimeOption.size());
      std::optional<std::uint64_t> time = ReadHex(rest, 1, 16);
      if (!time || !IsAllBlank(rest)) Fail("malformed key time " + Quote(line));
      // Takes effect at once, unless the key already has a time.
      UpdateKeyTime(Current, *time);
    } else if (line.substr(0, ClassOption.size()) == ClassOption) {
      std::string_view rest = line.substr(ClassOption.size());
      Current->Class = ReadString(rest, '"', line);
      if (!IsAllBlank(rest)) Fail("malformed class " + Quote(line));
    } else if (line.substr(0, LinkOption.size()) == LinkOption && IsAllBlank(line.substr(LinkOption.size()))) {
      Current->IsLink = true;
    } else {
      Fail("unknown option " + Quote(line));
    }
  }

  void ReadValue(std::string_view line) {
    if (!Current) Fail("value outside of a key " + Quote(line));
    std::string_view rest = line.substr(1);
    std::u16string name;
    // For "@" the name stays empty, which is how the default value is stored.
    if (line[0] == '"') name = ReadString(rest, '"', line);
    rest = TrimLeft(rest);
    if (rest.empty() || rest[0] != '=') Fail("malformed value name " + Quote(line));
    rest = TrimLeft(rest.substr(1));

    struct StringForm {
      std::string_view Tag;
      DWORD Type;
    };
    static constexpr StringForm StringForms[] = {{"\"", 1}, {"str:\"", 1}, {"str(2):\"", 2}, {"str(7):\"", 7}};
    // A value that starts with none of these tags goes on to the dword and hex forms below.
    for (const StringForm& form : StringForms) {
      if (rest.substr(0, form.Tag.size()) != form.Tag) continue;
      rest.remove_prefix(form.Tag.size());
      std::u16string text = ReadString(rest, '"', line);
      if (!IsAllBlank(rest)) Fail("malformed value " + Quote(line));
      std::vector<BYTE> data;
      data.reserve(text.size() * 2 + 2);
      // Stored as UTF-16LE with a terminating zero unit that the file does not spell out: "Hi"
      // becomes 48 00 69 00 00 00.
      for (char16_t unit : text) {
        data.push_back(static_cast<BYTE>(unit & 0xFF));
        data.push_back(static_cast<BYTE>(unit >> 8));
      }
      data.push_back(0);
      data.push_back(0);
      Current->SetValue(name, form.Type, std::move(data));
      return;
    }

    constexpr std::string_view DwordTag = "dword:";
    if (rest.substr(0, DwordTag.size()) == DwordTag) {
      rest.remove_prefix(DwordTag.size());
      std::optional<std::uint64_t> number = ReadHex(rest, 1, 8);
      if (!number || !IsAllBlank(rest)) Fail("malformed value " + Quote(line));
      std::vector<BYTE> data(4);
      // Little-endian: dword:00000102 becomes 02 01 00 00.
      for (int i = 0; i < 4; ++i) data[i] = static_cast<BYTE>(*number >> (8 * i));
      Current->SetValue(name, 4, std::move(data));
      return;
    }

    // Plain "hex:" is REG_BINARY; "hex(n):" gives the type as a hex number.
    DWORD type = 3;
    if (rest.substr(0, 4) == "hex:") {
      rest.remove_prefix(4);
    } else if (rest.substr(0, 4) == "hex(") {
      rest.remove_prefix(4);
      std::optional<std::uint64_t> number = ReadHex(rest, 1, 8);
      if (!number || rest.substr(0, 2) != "):") Fail("malformed value " + Quote(line));
      rest.remove_prefix(2);
      type = static_cast<DWORD>(*number);
    } else {
      Fail("malformed value " + Quote(line));
    }
    std::vector<BYTE> data;
    while (ReadHexLine(rest, data, line)) {
      std::string_view next;
      if (!NextLine(next)) Fail("hex data continues past the end of the file");
      rest = next;
      // Errors in a continuation line then quote that line and not the first one.
      line = next;
    }
    // Set only after the last line was read; a name that occurs twice in a key ends up with the
    // later data.
    Current->SetValue(name, type, std::move(data));
  }

  // Bytes "xx," to the end of the line; true when a backslash continues them
  // on the next line.
  bool ReadHexLine(std::string_view rest, std::vector<BYTE>& data, std::string_view line) const {
    // For "01,02,\" two bytes are added and the result is true; "01,02" and "01,02," both end the
    // value. Leaving the loop by break always leaves text over, which is the error case at the
    // end.
    rest = TrimLeft(rest);
    while (!rest.empty()) {
      if (rest[0] == '\\') {
        if (!IsAllBlank(rest.substr(1))) break;
        return true;
      }
      std::optional<std::uint64_t> byte = ReadHex(rest, 1, 2);
      if (!byte) break;
      data.push_back(static_cast<BYTE>(*byte));
      rest = TrimLeft(rest);
      // The last byte needs no comma after it.
      if (rest.empty()) return false;
      if (rest[0] == ',') {
        rest = TrimLeft(rest.substr(1));
      } else if (rest[0] != '\\') {
        break;
      }
    }
    if (rest.empty()) return false;
    Fail("malformed hex data " + Quote(line));
  }

  std::string_view Text;
  RegistryKey& Root;
  const RegistryFileOptions& Options;
  std::size_t Offset = 0;
  // Counts the lines read so far, so it is the number of the current line in error messages.
  int LineNumber = 0;
  RegistryKey* Current = nullptr;
  RegistryTime SectionTime = 0;
  std::optional<std::string> Arch;
};

}  // namespace

// The caller passes a key it can discard, as RegistryHive does, and the text only has to live
// until the call returns.
std::optional<std::string> ReadRegistryFile(std::string_view text, RegistryKey& root,
                                            const RegistryFileOptions& options) {
  return Reader(text, root, options).Run();
}

}  // namespace win::prefix
