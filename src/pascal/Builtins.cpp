// The engine's own functions: strings, conversions, Format, floats.
#include "pascal/Builtins.h"

#include <cmath>
#include <stdexcept>
#include <vector>

#include "pascal/FloatText.h"
#include "pascal/FormatText.h"
#include "pascal/Vm.h"
#include "win/Api.h"

namespace pascal {

namespace {

// Runs a built-in function for the script machine, working directly on the array of argument
// values. RunBuiltin selects a case by the Builtin code, reads its operands from args and writes
// any result over args[0], so the arguments must be used before that slot is replaced. SetLength,
// Delete and Insert return nothing; they reach the caller's variable through vm.Deref and change
// it in place. The helpers ahead of it fold letter case, parse integers and check float
// conversions. String positions count from 1, and MaxStringLength, 2^28 bytes, caps SetLength,
// Insert and StringOfChar before they allocate.
constexpr std::int64_t MaxStringLength = std::int64_t{1} << 28;

// Windows-1252 letters beyond ASCII, unless the host runs another code page.
bool UsesAnsiLetters() {
  try {
    return win::GetACP() == 1252;
  } catch (const std::logic_error&) {
    return true;  // no host: the default code page
  }
}

// Takes an unsigned char because the bytes from 0x80 up would compare as negative where char is
// signed. With ansi false only a..z change.
char AnsiUpper(unsigned char c, bool ansi) {
  if (c >= 'a' && c <= 'z') return static_cast<char>(c - 32);
  if (!ansi) return static_cast<char>(c);
  // In Windows-1252 the accented small letters lie 32 above their capitals, so 0xE9 becomes 0xC9.
  // 0xF7 is the division sign inside that range and has no capital.
  if ((c >= 0xE0 && c <= 0xFE && c != 0xF7)) return static_cast<char>(c - 32);
  if (c == 0x9A || c == 0x9C || c == 0x9E) return static_cast<char>(c - 16);
  // Subtracting 32 from 0xFF would give 0xDF, a different letter; its capital sits apart at 0x9F.
  if (c == 0xFF) return static_cast<char>(0x9F);
  return static_cast<char>(c);
}

char AnsiLower(unsigned char c, bool ansi) {
  if (c >= 'A' && c <= 'Z') return static_cast<char>(c + 32);
  if (!ansi) return static_cast<char>(c);
  // The mirror of the range in AnsiUpper: 0xD7, the multiplication sign, is left alone, and 0xDF
  // is outside because it is already a small letter.
  if ((c >= 0xC0 && c <= 0xDE && c != 0xD7)) return static_cast<char>(c + 32);
  if (c == 0x8A || c == 0x8C || c == 0x8E) return static_cast<char>(c + 16);
  if (c == 0x9F) return static_cast<char>(0xFF);
  return static_cast<char>(c);
}

[[noreturn]] void NotAnInteger(const std::string& s) {
  throw ScriptRuntimeError(ErrorCode::ConvertError, "'" + s + "' is not a valid integer value");
}

// Accepts leading blanks, one sign, then decimal digits or hexadecimal after $ or 0x. Anything
// after the digits, even a blank, makes it fail. On failure out is left untouched, and the caller
// decides between an error and a default.
bool ParseInteger(const std::string& s, std::int64_t& out) {
  std::size_t i = 0;
  while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  int radix = 10;
  if (i < s.size() && s[i] == '$') {
    radix = 16;
    ++i;
  } else if (i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
    radix = 16;
    i += 2;
  }
  // Rejects an empty text, a lone sign and a bare prefix such as "$", which the digit loop would
  // otherwise accept as 0.
  if (i >= s.size()) return false;
  std::uint64_t v = 0;
  for (; i < s.size(); ++i) {
    char c = s[i];
    // A character that is no digit gets 99, which is above both radixes; the letters a to f get 10
    // to 15, so the same test rejects them in decimal.
    int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : 99;
    if (d >= radix) return false;
    v = v * static_cast<std::uint64_t>(radix) + static_cast<std::uint64_t>(d);
    // Checked after each digit, so v is at most 32 bits before the next multiplication and the
    // 64-bit arithmetic cannot wrap, however long the text is.
    if (v > 0xFFFFFFFFull) return false;
  }
  std::int64_t r = negative ? -static_cast<std::int64_t>(v) : static_cast<std::int64_t>(v);
  // Hexadecimal texts may give the bits of a negative Integer.
  if (radix == 16 && !negative && v > 0x7FFFFFFFull) r = static_cast<std::int32_t>(static_cast<std::uint32_t>(v));
  // "$FFFFFFFF" has become -1 by now and passes, while decimal 4294967295 is still positive and
  // fails. "-$80000000" gives exactly INT32_MIN and passes.
  if (r < INT32_MIN || r > INT32_MAX) return false;
  out = r;
  return true;
}

std::int64_t CheckedFloatToInt(double v) {
  // Casting a double that does not fit is undefined in C++, so NaN, infinities and large values
  // are stopped first. The upper test uses >= because 2^63 is one more than the largest integer,
  // while -2^63 itself fits.
  if (!std::isfinite(v) || v >= 9223372036854775808.0 || v < -9223372036854775808.0)
    throw ScriptRuntimeError(ErrorCode::MathError, "Invalid floating point operation");
  return static_cast<std::int64_t>(v);
}

}  // namespace

// The caller must provide a writable args[0] even for GetExceptionMessage, which takes no
// arguments but leaves a result there.
void RunBuiltin(Vm& vm, Builtin builtin, Value* args) {
  auto str = [&](int i) -> const std::string& { return args[i].String(); };
  auto num = [&](int i) { return args[i].Int(); };
  switch (builtin) {
    case Builtin::LengthStr:
      args[0] = Value::MakeInt(static_cast<std::int64_t>(str(0).size()));
      return;
    case Builtin::SetLengthStr: {
      // A negative length counts as 0. Growing keeps the old text and fills the rest with zero
      // bytes.
      std::int64_t n = std::max<std::int64_t>(num(1), 0);
      if (n > MaxStringLength) throw ScriptRuntimeError(ErrorCode::OutOfMemory);
      Value& target = vm.Deref(args[0]);
      if (n == 0)
        target = Value::MakeString({});
      else
        target.MutableString().resize(static_cast<std::size_t>(n), '\0');
      return;
    }
    case Builtin::Copy: {
      const std::string& s = str(0);
      // A start below 1 is moved to 1 without shortening count, so Copy('abc', 0, 2) gives 'ab'. A
      // start past the end or a count of 0 or less gives an empty string.
      std::int64_t index = std::max<std::int64_t>(num(1), 1);
      std::int64_t count = num(2);
      std::string r;
      if (count > 0 && index <= static_cast<std::int64_t>(s.size()))
        r = s.substr(static_cast<std::size_t>(index - 1), static_cast<std::size_t>(std::min<std::int64_t>(count, static_cast<std::int64_t>(s.size()))));
      args[0] = Value::MakeString(std::move(r));
      return;
    }
    case Builtin::Pos: {
      const std::string& sub = str(0);
      const std::string& s = str(1);
      std::int64_t r = 0;
      // find would report an empty substring at offset 0, which would come out as position 1; here
      // the answer is 0, the same as not found.
      if (!sub.empty()) {
        std::size_t at = s.find(sub);
        if (at != std::string::npos) r = static_cast<std::int64_t>(at) + 1;
      }
      args[0] = Value::MakeInt(r);
      return;
    }
    case Builtin::Delete: {
      Value& target = vm.Deref(args[0]);
      std::int64_t index = num(1), count = num(2);
      const auto size = static_cast<std::int64_t>(target.String().size());
      // An index outside the string deletes nothing. The count is cut to what remains: with 6
      // characters, index 5 and count 10, min(10, 6 - 5 + 1) removes 2.
      if (index >= 1 && index <= size && count > 0)
        target.MutableString().erase(static_cast<std::size_t>(index - 1),
                                     static_cast<std::size_t>(std::min(count, size - index + 1)));
      return;
    }
    case Builtin::Insert: {
      Value& target = vm.Deref(args[1]);
      // Copied, so the inserted text stays as it was while the target changes, even when a script
      // inserts a string into itself.
      std::string sub = str(0);
      if (sub.empty()) return;
      const auto size = static_cast<std::int64_t>(target.String().size());
      if (size + static_cast<std::int64_t>(sub.size()) > MaxStringLength) throw ScriptRuntimeError(ErrorCode::OutOfMemory);
      // An index below 1 inserts at the front, and size + 1 or more appends.
      std::int64_t index = std::clamp<std::int64_t>(num(2), 1, size + 1);
      target.MutableString().insert(static_cast<std::size_t>(index - 1), sub);
      return;
    }
    case Builtin::IntToStr:
      args[0] = Value::MakeString(std::to_string(num(0)));
      return;
    case Builtin::StrToInt: {
      std::int64_t v = 0;
      if (!ParseInteger(str(0), v)) NotAnInteger(str(0));
      args[0] = Value::MakeInt(v);
      return;
    }
    case Builtin::StrToIntDef: {
      std::int64_t v = 0;
      if (!ParseInteger(str(0), v)) v = num(1);
      args[0] = Value::MakeInt(v);
      return;
    }
    case Builtin::IntToHex: {
      std::int64_t v = num(0);
      // Negative values that fit 32 bits are shown as 32-bit patterns, so -1 gives FFFFFFFF;
      // values below INT32_MIN show all 16 digits.
      std::uint64_t bits = v < 0 && v >= INT32_MIN ? static_cast<std::uint32_t>(v) : static_cast<std::uint64_t>(v);
      std::int64_t digits = std::clamp<std::int64_t>(num(1), 0, 32);
      static const char hex[] = "0123456789ABCDEF";
      std::string r;
      // The loop body runs at least once, so 0 gives "0". The digit count only pads and does not
      // cut: 255 with 4 digits gives 00FF.
      do {
        r.insert(r.begin(), hex[bits & 15]);
        bits >>= 4;
      } while (bits);
      if (static_cast<std::int64_t>(r.size()) < digits) r.insert(0, static_cast<std::size_t>(digits) - r.size(), '0');
      args[0] = Value::MakeString(std::move(r));
      return;
    }
    case Builtin::UpperCase:
    case Builtin::LowerCase:
    case Builtin::AnsiUpperCase:
    case Builtin::AnsiLowerCase: {
      // The code page matters only to the two Ansi forms; the plain ones change ASCII letters
      // alone.
      const bool ansi = (builtin == Builtin::AnsiUpperCase || builtin == Builtin::AnsiLowerCase) && UsesAnsiLetters();
      const bool upper = builtin == Builtin::UpperCase || builtin == Builtin::AnsiUpperCase;
      std::string s = str(0);
      for (char& c : s) c = upper ? AnsiUpper(static_cast<unsigned char>(c), ansi) : AnsiLower(static_cast<unsigned char>(c), ansi);
      args[0] = Value::MakeString(std::move(s));
      return;
    }
    case Builtin::AbsInt: {
      std::int64_t v = num(0);
      // Negated as unsigned because negating the smallest 64-bit integer would overflow a signed
      // type; that one value comes back unchanged.
      args[0] = Value::MakeInt(v < 0 ? static_cast<std::int64_t>(0 - static_cast<std::uint64_t>(v)) : v);
      return;
    }
    case Builtin::AbsFloat:
      args[0] = Value::MakeFloat(std::fabs(args[0].Float()));
      return;
    case Builtin::StringOfChar: {
      std::int64_t n = std::max<std::int64_t>(num(1), 0);
      if (n > MaxStringLength) throw ScriptRuntimeError(ErrorCode::OutOfMemory);
      args[0] = Value::MakeString(std::string(static_cast<std::size_t>(n), static_cast<char>(num(0))));
      return;
    }
    case Builtin::Format: {
      std::vector<FormatArgument> list;
      // An argument array without a cell is an empty one, so the format text runs with no
      // arguments.
      if (const ArrayCell* cell = args[1].Cell()) {
        for (const Value& item : cell->Items) {
          switch (item.Tag) {
            case ValueTag::Int:
              // Aux tells how an integer is to be formatted: 1 keeps 64 bits, 2 makes a Boolean, 3
              // a character, and other values narrow it to 32 bits.
              switch (item.Aux) {
                case 1: list.emplace_back(item.Int()); break;
                case 2: list.emplace_back(item.Int() != 0); break;
                case 3: list.emplace_back(static_cast<char>(item.Int())); break;
                default: list.emplace_back(static_cast<std::int32_t>(item.Int())); break;
              }
              break;
            case ValueTag::Float: list.emplace_back(item.Float()); break;
            case ValueTag::String: list.emplace_back(item.String()); break;
            case ValueTag::Object: list.emplace_back(static_cast<const void*>(item.Instance())); break;
            default: throw ScriptRuntimeError(ErrorCode::TypeMismatch);
          }
        }
      }
      // The formatter reports bad input with its own exception type; it is turned into a script
      // error here so that the script sees a ConvertError with the same message.
      try {
        args[0] = Value::MakeString(pascal::Format(str(0), list));
      } catch (const EConvertError& e) {
        throw ScriptRuntimeError(ErrorCode::ConvertError, e.what());
      }
      return;
    }
    case Builtin::FloatToStr:
      args[0] = Value::MakeString(pascal::FloatToStr(args[0].Float()));
      return;
    case Builtin::StrToFloat:
      try {
        args[0] = Value::MakeFloat(pascal::StrToFloat(str(0)));
      } catch (const EConvertError& e) {
        throw ScriptRuntimeError(ErrorCode::ConvertError, e.what());
      }
      return;
    case Builtin::Round:
      // nearbyint follows the current rounding mode, by default halves to even: 2.5 gives 2 and
      // 3.5 gives 4. The range is checked after rounding.
      args[0] = Value::MakeInt(CheckedFloatToInt(std::nearbyint(args[0].Float())));
      return;
    case Builtin::Trunc:
      args[0] = Value::MakeInt(CheckedFloatToInt(std::trunc(args[0].Float())));
      return;
    case Builtin::GetExceptionMessage:
      args[0] = Value::MakeString(vm.CurrentExceptionMessage());
      return;
    case Builtin::Count:
      break;
  }
  // Reached by Count and by values outside the enum; the real cases return or throw before this.
  throw ScriptRuntimeError(ErrorCode::InvalidOpcode);
}

}  // namespace pascal
