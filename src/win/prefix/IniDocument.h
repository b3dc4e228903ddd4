// An INI file held as the lines it was read from. Reading follows the profile
// functions of Windows; a change touches only the lines it must, so comments,
// blank lines and lines Windows ignores survive byte for byte.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "win/prefix/CodePage.h"

namespace win::prefix {

// ANSI has no byte order mark; the other two are recognised by theirs and
// written back with it.
enum class IniEncoding { Ansi, Utf8, Utf16 };

// Where the bytes stop being text. The lines before it were read.
struct IniDamage {
  std::size_t Line = 0;  // 1-based
  std::string Reason;
};

class IniDocument {
 public:
  // What a missing file holds: nothing, to be written as ANSI with CR LF line breaks.
  explicit IniDocument(const CodePage& codePage);
  IniDocument(const CodePage& codePage, std::string_view bytes);

  const std::optional<IniDamage>& Damage() const { return Damage_; }
  IniEncoding Encoding() const { return Encoding_; }

  // Names and values are ANSI. Requested names are trimmed of blanks and
  // compared case-insensitively; of duplicate sections or keys the first wins.
  // Lists hold each name once, as first written.
  std::vector<std::string> SectionNames() const;
  std::vector<std::string> KeyNames(std::string_view section) const;
  // Trimmed of blanks, then of one pair of enclosing quotation marks.
  std::optional<std::string> Value(std::string_view section, std::string_view key) const;

  // Each returns whether the document changed. A new key goes after the last
  // entry of its section, a new section at the end.
  bool SetValue(std::string_view section, std::string_view key, std::string_view value);
  // Every occurrence of the key in the section that reads see.
  bool DeleteKey(std::string_view section, std::string_view key);
  // Every section of that name, up to the next section header.
  bool DeleteSection(std::string_view section);

  // The file's bytes, in the encoding it was read in.
  std::string Bytes() const;

 private:
  enum class LineKind { Blank, Comment, Section, Key, Other };
  struct Line {
    std::string Raw;    // in the file's encoding, without the line break
    std::string Break;  // the line break in the file's encoding; empty on an unterminated last line
    LineKind Kind = LineKind::Other;
    std::string Name;   // ANSI, trimmed: the section's or the key's
    std::string Value;  // ANSI, trimmed, quotation marks kept
    std::size_t ValueOffset = 0;  // code units into Raw where the value starts
  };
  struct SectionRange {
    std::size_t Header;
    std::size_t End;  // the next header, or the end of the document
  };

  void Parse(Line& line) const;
  std::optional<SectionRange> FindSection(std::string_view name, std::size_t from = 0) const;
  std::optional<std::size_t> FindKey(const SectionRange& section, std::string_view key) const;
  Line MakeLine(const std::string& ansiText) const;
  bool SameName(std::string_view a, std::string_view b) const;
  std::string ToAnsi(std::string_view raw) const;
  std::string FromAnsi(std::string_view ansi) const;
  std::size_t UnitSize() const { return Encoding_ == IniEncoding::Utf16 ? 2 : 1; }

  CodePage CodePage_;
  IniEncoding Encoding_ = IniEncoding::Ansi;
  std::string ByteOrderMark;
  std::string LineBreak;  // for new lines: the file's first line break, else CR LF
  std::vector<Line> Lines;
  std::optional<IniDamage> Damage_;
};

}  // namespace win::prefix
