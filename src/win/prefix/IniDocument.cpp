// Lines are parsed in the file's own code units. Every character that gives a
// line its meaning ('[', ']', '=', ';', blanks, quotation marks) is ASCII, so
// the structure is found without decoding; only names and values are
// converted to ANSI, and only the lines a change touches are re-encoded.
#include "win/prefix/IniDocument.h"

#include <algorithm>

#include "win/prefix/NameFolding.h"

namespace win::prefix {

namespace {

constexpr std::string_view Utf8ByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view Utf16ByteOrderMark = "\xFF\xFE";

// Windows' blanks around names and values; Ctrl-Z is an old end-of-file mark.
bool IsBlank(char16_t unit) {
  return unit == ' ' || unit == '\t' || unit == '\r' || unit == '\v' || unit == '\f' || unit == 0x1A;
}

// The code units of some bytes: single bytes, or UTF-16LE pairs (an odd last byte is not a unit).
class Units {
 public:
  Units(std::string_view bytes, std::size_t unitSize) : Bytes(bytes), UnitSize(unitSize) {}
  std::size_t Size() const { return Bytes.size() / UnitSize; }
  char16_t operator[](std::size_t index) const {
    // Without the cast a byte such as 0xE9 could sign-extend to 0xFFE9.
    if (UnitSize == 1) return static_cast<unsigned char>(Bytes[index]);
    return static_cast<char16_t>(static_cast<unsigned char>(Bytes[2 * index]) |
                                 (static_cast<unsigned char>(Bytes[2 * index + 1]) << 8));
  }

 private:
  std::string_view Bytes;
  std::size_t UnitSize;
};

// In the double-byte code pages a trail byte can look like ']'. Code page 0: no lead bytes.
bool IsLeadByte(UINT codePage, char16_t byte) {
  switch (codePage) {
    case 932: return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
    case 936:
    case 949:
    case 950: return byte >= 0x81 && byte <= 0xFE;
    default: return false;
  }
}

std::string_view TrimBlanks(std::string_view text) {
  std::size_t begin = 0;
  std::size_t end = text.size();
  while (begin < end && IsBlank(static_cast<unsigned char>(text[begin]))) ++begin;
  while (end > begin && IsBlank(static_cast<unsigned char>(text[end - 1]))) --end;
  return text.substr(begin, end - begin);
}

std::string StripQuotes(const std::string& value) {
  // Two characters at least, as a lone quotation mark would be its own partner; only the outer
  // pair goes.
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
    return value.substr(1, value.size() - 2);
  return value;
}

// Windows compares these names by upper-casing, beyond ASCII too.
}  // namespace

IniDocument::IniDocument(const CodePage& codePage) : CodePage_(codePage), LineBreak("\r\n") {}

// Finds the encoding, then any damage, then splits the usable part into lines. The order matters:
// the encoding decides how many bytes make a unit and how LineBreak is spelled, and the damage
// limits how far the splitting goes.
IniDocument::IniDocument(const CodePage& codePage, std::string_view bytes) : CodePage_(codePage) {
  if (bytes.starts_with(Utf8ByteOrderMark)) {
    Encoding_ = IniEncoding::Utf8;
    ByteOrderMark = Utf8ByteOrderMark;
  } else if (bytes.starts_with(Utf16ByteOrderMark)) {
    Encoding_ = IniEncoding::Utf16;
    ByteOrderMark = Utf16ByteOrderMark;
  }
  bytes.remove_prefix(ByteOrderMark.size());
  LineBreak = FromAnsi("\r\n");
  const std::size_t unitSize = UnitSize();
  Units units(bytes, unitSize);

  std::optional<std::size_t> damageAt;
  std::string reason;
  for (std::size_t i = 0; i < units.Size(); ++i) {
    // Tested by unit and not by byte, because ASCII text in UTF-16 has a zero in every second
    // byte.
    if (units[i] == 0) {
      damageAt = i;
      reason = "a NUL character: this is not a text file";
      break;
    }
  }
  if (!damageAt && bytes.size() % unitSize != 0) {
    // The position just past the last whole unit, so the damage falls on the last line.
    damageAt = units.Size();
    reason = "an odd number of bytes in a UTF-16 file";
  }
  std::size_t usable = units.Size();
  if (damageAt) {
    std::size_t lineNumber = 1;
    std::size_t lineStart = 0;
    // Finds the line that holds the damage and keeps only the lines before it. In a single-byte
    // file with "a=1", a line feed, "b=" and a NUL, damageAt is 6, the line number 2 and usable 4,
    // so just the first line is parsed.
    for (std::size_t i = 0; i < *damageAt; ++i) {
      if (units[i] == '\n') {
        ++lineNumber;
        lineStart = i + 1;
      }
    }
    usable = lineStart;
    Damage_ = IniDamage{lineNumber, reason};
  }

  bool firstBreak = true;
  std::size_t start = 0;
  // Runs one step past the last unit to store a final line that has no break; text that ends with
  // a break gets no extra empty line.
  for (std::size_t i = 0; i <= usable; ++i) {
    bool atEnd = i == usable;
    if (!atEnd && units[i] != '\n') continue;
    if (atEnd && start == usable) break;
    std::size_t contentEnd = i;
    // A CR just before the LF belongs to the break, not to the content; the test against start
    // keeps an empty line from reaching into the previous one.
    if (!atEnd && contentEnd > start && units[contentEnd - 1] == '\r') --contentEnd;
    Line line;
    line.Raw = bytes.substr(start * unitSize, (contentEnd - start) * unitSize);
    if (!atEnd) {
      line.Break = bytes.substr(contentEnd * unitSize, (i + 1 - contentEnd) * unitSize);
      // Added lines follow the first break found, while stored lines keep their own.
      if (firstBreak) LineBreak = line.Break;
      firstBreak = false;
    }
    Parse(line);
    Lines.push_back(std::move(line));
    start = i + 1;
  }
}

// Derives kind, name, value and value offset from Raw alone, so it must run again after each
// change of Raw. The positions are units, not bytes; slice multiplies by the unit size to reach
// the bytes.
void IniDocument::Parse(Line& line) const {
  Units units(line.Raw, UnitSize());
  std::size_t begin = 0;
  std::size_t end = units.Size();
  while (begin < end && IsBlank(units[begin])) ++begin;
  while (end > begin && IsBlank(units[end - 1])) --end;
  auto slice = [&](std::size_t from, std::size_t to) {
    return ToAnsi(std::string_view(line.Raw).substr(from * UnitSize(), (to - from) * UnitSize()));
  };
  auto trim = [&](std::size_t& from, std::size_t& to) {
    while (from < to && IsBlank(units[from])) ++from;
    while (to > from && IsBlank(units[to - 1])) --to;
  };
  // Cleared first, because a line may be parsed a second time and the kinds below set only what
  // they need.
  line.Name.clear();
  line.Value.clear();
  line.ValueOffset = 0;

  if (begin == end) {
    line.Kind = LineKind::Blank;
  } else if (units[begin] == ';') {
    line.Kind = LineKind::Comment;
  } else if (units[begin] == '[') {
    // The name ends at the last ']'; a header without one names the rest of the line.
    const UINT leadBytes = Encoding_ == IniEncoding::Ansi ? CodePage_.Number() : 0;
    std::size_t close = end;
    // "[a]b]" names "a]b". In code page 932 the bytes 0x83 0x5D are one character, so the second
    // is skipped and not taken for a ']'.
    for (std::size_t i = begin + 1; i < end; ++i) {
      if (units[i] == ']')
        close = i;
      else if (IsLeadByte(leadBytes, units[i]))
        ++i;
    }
    std::size_t nameBegin = begin + 1;
    trim(nameBegin, close);
    line.Kind = LineKind::Section;
    line.Name = slice(nameBegin, close);
  } else {
    // The first '=' divides the line: "a=b=c" is the name "a" with the value "b=c".
    std::size_t equals = begin;
    while (equals < end && units[equals] != '=') ++equals;
    std::size_t nameEnd = equals;
    std::size_t nameBegin = begin;
    trim(nameBegin, nameEnd);
    if (equals == end || nameEnd == nameBegin) {
      line.Kind = LineKind::Other;
      return;
    }
    std::size_t valueBegin = equals + 1;
    while (valueBegin < end && IsBlank(units[valueBegin])) ++valueBegin;
    line.Kind = LineKind::Key;
    line.Name = slice(nameBegin, nameEnd);
    line.Value = slice(valueBegin, end);
    // Counted in units from the start of Raw, where SetValue cuts: for "key = v" it is 6.
    line.ValueOffset = valueBegin;
  }
}

std::vector<std::string> IniDocument::SectionNames() const {
  std::vector<std::string> names;
  for (const Line& line : Lines) {
    if (line.Kind != LineKind::Section || line.Name.empty()) continue;
    // The first spelling stands for later ones that differ only in case.
    if (std::none_of(names.begin(), names.end(), [&](const std::string& name) { return SameName(name, line.Name); }))
      names.push_back(line.Name);
  }
  return names;
}

// Looks only at the first section of that name, as Value, SetValue and DeleteKey do.
std::vector<std::string> IniDocument::KeyNames(std::string_view section) const {
  std::vector<std::string> names;
  std::optional<SectionRange> range = FindSection(section);
  if (!range) return names;
  for (std::size_t i = range->Header + 1; i < range->End; ++i) {
    const Line& line = Lines[i];
    if (line.Kind != LineKind::Key) continue;
    if (std::none_of(names.begin(), names.end(), [&](const std::string& name) { return SameName(name, line.Name); }))
      names.push_back(line.Name);
  }
  return names;
}

// nullopt means that there is no such section or key; a key with nothing after its '=' gives an
// empty string.
std::optional<std::string> IniDocument::Value(std::string_view section, std::string_view key) const {
  std::optional<SectionRange> range = FindSection(section);
  if (!range) return std::nullopt;
  std::optional<std::size_t> at = FindKey(*range, key);
  if (!at) return std::nullopt;
  return StripQuotes(Lines[*at].Value);
}

// Returns whether the document changed. A missing section is added at the end, a missing key
// inside its section, and an existing key has only its value replaced.
bool IniDocument::SetValue(std::string_view section, std::string_view key, std::string_view value) {
  const std::string sectionName(TrimBlanks(section));
  const std::string keyName(TrimBlanks(key));
  const std::string text(TrimBlanks(value));
  auto insert = [&](std::size_t at, Line line) {
    // A last line without a break would otherwise run together with the new one.
    if (at > 0 && Lines[at - 1].Break.empty()) Lines[at - 1].Break = LineBreak;
    Lines.insert(Lines.begin() + static_cast<std::ptrdiff_t>(at), std::move(line));
  };

  std::optional<SectionRange> range = FindSection(sectionName);
  if (!range) {
    insert(Lines.size(), MakeLine("[" + sectionName + "]"));
    insert(Lines.size(), MakeLine(keyName + "=" + text));
    return true;
  }
  if (std::optional<std::size_t> at = FindKey(*range, keyName)) {
    Line& line = Lines[*at];
    // Compared with its quotation marks, so writing a over "a" counts as a change.
    if (line.Value == text) return false;
    // The name and whatever surrounds the '=' stay as they were.
    line.Raw = line.Raw.substr(0, line.ValueOffset * UnitSize()) + FromAnsi(text);
    // Setting new on "key = old" gives "key = new"; blanks after the old value go with it, and
    // Value follows the new bytes.
    Parse(line);
    return true;
  }
  // After the last entry, so blank lines and comments that end the section stay before the next header.
  std::size_t last = range->Header;
  // With the header at 4, a key at 5, a blank at 6 and the next header at 7, last becomes 5 and
  // the new key goes in at 6.
  for (std::size_t i = range->Header + 1; i < range->End; ++i)
    if (Lines[i].Kind != LineKind::Blank && Lines[i].Kind != LineKind::Comment) last = i;
  insert(last + 1, MakeLine(keyName + "=" + text));
  return true;
}

bool IniDocument::DeleteKey(std::string_view section, std::string_view key) {
  std::optional<SectionRange> range = FindSection(section);
  if (!range) return false;
  bool changed = false;
  // From the end backwards, so an erased line does not shift those still to visit. Repeated keys
  // all go, and the loop stops short of the header.
  for (std::size_t i = range->End; i-- > range->Header + 1;) {
    if (Lines[i].Kind == LineKind::Key && SameName(Lines[i].Name, TrimBlanks(key))) {
      Lines.erase(Lines.begin() + static_cast<std::ptrdiff_t>(i));
      changed = true;
    }
  }
  return changed;
}

bool IniDocument::DeleteSection(std::string_view section) {
  std::vector<SectionRange> ranges;
  for (std::optional<SectionRange> range = FindSection(section); range; range = FindSection(section, range->End))
    ranges.push_back(*range);
  // Erased from the last to the first, so the stored indexes of earlier ranges stay valid.
  for (auto range = ranges.rbegin(); range != ranges.rend(); ++range)
    Lines.erase(Lines.begin() + static_cast<std::ptrdiff_t>(range->Header),
                Lines.begin() + static_cast<std::ptrdiff_t>(range->End));
  return !ranges.empty();
}

// Untouched lines come out byte for byte, mixed line breaks included; lines cut off by damage are
// not among them.
std::string IniDocument::Bytes() const {
  std::string bytes = ByteOrderMark;
  for (const Line& line : Lines) {
    bytes += line.Raw;
    bytes += line.Break;
  }
  return bytes;
}

// The range runs from the header up to, but not including, the next header of any name or the end
// of the document.
std::optional<IniDocument::SectionRange> IniDocument::FindSection(std::string_view name, std::size_t from) const {
  name = TrimBlanks(name);
  for (std::size_t i = from; i < Lines.size(); ++i) {
    if (Lines[i].Kind != LineKind::Section || !SameName(Lines[i].Name, name)) continue;
    std::size_t end = i + 1;
    while (end < Lines.size() && Lines[end].Kind != LineKind::Section) ++end;
    return SectionRange{i, end};
  }
  return std::nullopt;
}

std::optional<std::size_t> IniDocument::FindKey(const SectionRange& section, std::string_view key) const {
  key = TrimBlanks(key);
  for (std::size_t i = section.Header + 1; i < section.End; ++i)
    if (Lines[i].Kind == LineKind::Key && SameName(Lines[i].Name, key)) return i;
  return std::nullopt;
}

IniDocument::Line IniDocument::MakeLine(const std::string& ansiText) const {
  Line line;
  line.Raw = FromAnsi(ansiText);
  line.Break = LineBreak;
  Parse(line);
  return line;
}

bool IniDocument::SameName(std::string_view a, std::string_view b) const {
  // ASCII names are compared without conversion; one name beyond ASCII sends both through UTF-16
  // and FoldName.
  if (IsAscii(a) && IsAscii(b))
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
             auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
             return upper(x) == upper(y);
           });
  return FoldName(CodePage_.AnsiToUtf16(a)) == FoldName(CodePage_.AnsiToUtf16(b));
}

std::string IniDocument::ToAnsi(std::string_view raw) const {
  switch (Encoding_) {
    case IniEncoding::Ansi: return std::string(raw);
    case IniEncoding::Utf8: return IsAscii(raw) ? std::string(raw) : CodePage_.Utf8ToAnsi(raw);
    case IniEncoding::Utf16: {
      Units units(raw, 2);
      std::u16string text(units.Size(), u'\0');
      bool ascii = true;
      for (std::size_t i = 0; i < text.size(); ++i) {
        text[i] = units[i];
        ascii = ascii && text[i] < 0x80;
      }
      // Each unit is below 0x80 in the ASCII case, so narrowing to char loses nothing.
      return ascii ? std::string(text.begin(), text.end()) : CodePage_.Utf16ToAnsi(text);
    }
  }
  return std::string(raw);
}

// The way back from ToAnsi, used for line breaks and for lines that are added or changed.
std::string IniDocument::FromAnsi(std::string_view ansi) const {
  switch (Encoding_) {
    case IniEncoding::Ansi: return std::string(ansi);
    case IniEncoding::Utf8: return IsAscii(ansi) ? std::string(ansi) : CodePage_.AnsiToUtf8(ansi);
    case IniEncoding::Utf16:
      return CodePage::Utf16LeBytes(IsAscii(ansi) ? std::u16string(ansi.begin(), ansi.end()) : CodePage_.AnsiToUtf16(ansi));
  }
  return std::string(ansi);
}

}  // namespace win::prefix
