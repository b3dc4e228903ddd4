// Rich text tokens; see RtfTokenizer.h.
#include "ui/richtext/RtfTokenizer.h"

#include <limits>

namespace ui::richtext {

namespace {

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// -1 marks a character that is no hexadecimal digit; ReadHexByte tests for it.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

ERtfError::ERtfError(std::size_t offset, const std::string& message)
    : std::runtime_error("Rich text: " + message + " at offset " + std::to_string(offset)), Offset_(offset) {}

// Each call consumes one token and leaves At_ just behind it. Text comes back as a view into the
// input, so the input must outlive the token; a line break splits text into two tokens.
RtfToken RtfTokenizer::Next() {
  // Line breaks in rich text only wrap the source; they are not text.
  while (At_ < Input_.size() && (Input_[At_] == '\r' || Input_[At_] == '\n')) ++At_;
  RtfToken token;
  token.Offset = At_;
  if (At_ >= Input_.size()) return token;
  switch (Input_[At_]) {
    case '{':
      ++At_;
      token.Kind = RtfTokenKind::GroupStart;
      return token;
    case '}':
      ++At_;
      token.Kind = RtfTokenKind::GroupEnd;
      return token;
    case '\\': return ReadControl();
    default: break;
  }
  std::size_t start = At_;
  while (At_ < Input_.size()) {
    char c = Input_[At_];
    if (c == '{' || c == '}' || c == '\\' || c == '\r' || c == '\n') break;
    ++At_;
  }
  token.Kind = RtfTokenKind::Text;
  token.Data = Input_.substr(start, At_ - start);
  return token;
}

// At_ is on the backslash. Its position is kept as the token's offset, so errors point to the
// start of the control.
RtfToken RtfTokenizer::ReadControl() {
  std::size_t start = At_++;
  if (At_ >= Input_.size()) throw ERtfError(start, "backslash at the end of the text");
  char c = Input_[At_];
  if (IsLetter(c)) return ReadControlWord(start);
  if (c == '\'') return ReadHexByte(start);
  ++At_;
  RtfToken token;
  token.Offset = start;
  // A backslash before a line break is a paragraph mark.
  if (c == '\r' || c == '\n') {
    // For a CR LF pair only the CR is consumed here; Next skips the LF, so the pair gives one
    // paragraph end.
    token.Kind = RtfTokenKind::ControlWord;
    token.Word = "par";
    return token;
  }
  token.Kind = RtfTokenKind::ControlSymbol;
  token.Symbol = c;
  return token;
}

RtfToken RtfTokenizer::ReadControlWord(std::size_t start) {
  std::size_t wordStart = At_;
  while (At_ < Input_.size() && IsLetter(Input_[At_])) ++At_;
  if (At_ - wordStart > MaxWordLength) throw ERtfError(start, "control word too long");
  RtfToken token;
  token.Kind = RtfTokenKind::ControlWord;
  token.Offset = start;
  token.Word = Input_.substr(wordStart, At_ - wordStart);
  bool negative = false;
  // The minus is a sign only when a digit follows: "\b-1" has parameter -1, while "\b-x" is the
  // word b followed by the text "-x".
  if (At_ + 1 < Input_.size() && Input_[At_] == '-' && IsDigit(Input_[At_ + 1])) {
    negative = true;
    ++At_;
  }
  std::size_t digitsStart = At_;
  std::int64_t value = 0;
  while (At_ < Input_.size() && IsDigit(Input_[At_])) {
    // Tested before another digit is added, which bounds the value ahead of the 32-bit range check
    // below.
    if (At_ - digitsStart == MaxParameterDigits) throw ERtfError(start, "control word parameter too long");
    value = value * 10 + (Input_[At_] - '0');
    ++At_;
  }
  // HasParameter lets the reader tell \b, which switches bold on, from \b0, which switches it off.
  if (At_ > digitsStart) {
    if (negative) value = -value;
    if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max())
      throw ERtfError(start, "control word parameter out of range");
    token.HasParameter = true;
    token.Parameter = static_cast<std::int32_t>(value);
  }
  // One blank delimits the word and belongs to it.
  if (At_ < Input_.size() && Input_[At_] == ' ') ++At_;
  // Must follow the delimiter step above, because the binary data begins right after that blank.
  if (token.Word == "bin") return ReadBinary(start, token.HasParameter ? token.Parameter : 0);
  return token;
}

// \'e9 gives 14 * 16 + 9 = 233. The byte stays undecoded, as its code page depends on the font the
// reader has current.
RtfToken RtfTokenizer::ReadHexByte(std::size_t start) {
  // At_ is on the quote.
  if (Input_.size() - At_ < 3) throw ERtfError(start, "truncated \\' escape");
  int high = HexValue(Input_[At_ + 1]);
  int low = HexValue(Input_[At_ + 2]);
  if (high < 0 || low < 0) throw ERtfError(start, "bad hexadecimal digits in \\' escape");
  At_ += 3;
  RtfToken token;
  token.Kind = RtfTokenKind::HexByte;
  token.Offset = start;
  token.Byte = static_cast<unsigned char>(high * 16 + low);
  return token;
}

// Takes the data by length alone, so braces and backslashes within it are not seen as tokens. The
// length is compared with what remains rather than added to At_, so the check cannot overflow.
RtfToken RtfTokenizer::ReadBinary(std::size_t start, std::int32_t length) {
  if (length < 0 || static_cast<std::size_t>(length) > Input_.size() - At_)
    throw ERtfError(start, "\\bin length beyond the end of the text");
  RtfToken token;
  token.Kind = RtfTokenKind::Binary;
  token.Offset = start;
  token.Data = Input_.substr(At_, static_cast<std::size_t>(length));
  At_ += static_cast<std::size_t>(length);
  return token;
}

}  // namespace ui::richtext
