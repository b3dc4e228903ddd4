// Splits rich text into its tokens: braces, control words with their optional
// parameter, control symbols, \'hh bytes, \bin data and runs of plain bytes.
// The input is untrusted, so every read is bounds-checked and a malformed
// token raises ERtfError at its offset.
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace ui::richtext {

// Rich text that cannot be read; the caller shows the input as plain text.
class ERtfError : public std::runtime_error {
 public:
  ERtfError(std::size_t offset, const std::string& message);
  std::size_t Offset() const { return Offset_; }

 private:
  std::size_t Offset_;
};

enum class RtfTokenKind { GroupStart, GroupEnd, ControlWord, ControlSymbol, HexByte, Binary, Text, End };

struct RtfToken {
  RtfTokenKind Kind = RtfTokenKind::End;
  std::size_t Offset = 0;
  std::string_view Word;      // ControlWord: its letters
  bool HasParameter = false;  // ControlWord
  std::int32_t Parameter = 0;
  char Symbol = 0;            // ControlSymbol: the character after the backslash
  unsigned char Byte = 0;     // HexByte
  std::string_view Data;      // Text (no CR or LF) and Binary
};

class RtfTokenizer {
 public:
  // Longest control word and parameter that rich text allows.
  static constexpr std::size_t MaxWordLength = 32;
  static constexpr std::size_t MaxParameterDigits = 10;

  explicit RtfTokenizer(std::string_view input) : Input_(input) {}

  RtfToken Next();
  std::size_t Offset() const { return At_; }

 private:
  RtfToken ReadControl();
  RtfToken ReadControlWord(std::size_t start);
  RtfToken ReadHexByte(std::size_t start);
  RtfToken ReadBinary(std::size_t start, std::int32_t length);

  std::string_view Input_;
  std::size_t At_ = 0;
};

}  // namespace ui::richtext
