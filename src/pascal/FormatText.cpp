// Format: one pass over the format string, one specifier at a time.
#include "pascal/FormatText.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <optional>

namespace pascal {

namespace {

// Expands a format string in a single forward pass, copying plain characters and replacing
// specifiers with converted arguments. Two cursors carry the state, the position in the text and
// the next argument. Both move as pieces are read, so the order of reads in Specifier fixes which
// argument a star or a value gets: index, width, precision, then the value. Bad syntax, a wrong
// argument type or a shortage of arguments ends the pass with EConvertError and no partial result.
class Formatter {
 public:
  Formatter(std::string_view format, std::span<const FormatArgument> arguments)
      : Text(format), Arguments(arguments) {}

  std::string Run() {
    std::string out;
    while (Position < Text.size()) {
      char c = Text[Position++];
      if (c != '%') {
        out += c;
        continue;
      }
      if (Peek() == '%') {
        ++Position;
        out += '%';
        continue;
      }
      out += Specifier();
    }
    return out;
  }

 private:
  [[noreturn]] void Invalid() const {
    throw EConvertError("Format '" + std::string(Text) + "' invalid or incompatible with argument");
  }

  // NUL stands for the end of the text and matches none of the specifier characters, so callers
  // need no bound check of their own.
  char Peek() const { return Position < Text.size() ? Text[Position] : '\0'; }

  const FormatArgument& NextArgument() {
    if (ArgumentIndex >= Arguments.size())
      throw EConvertError("No argument for format '" + std::string(Text) + "'");
    return Arguments[ArgumentIndex++];
  }

  std::int64_t IntegerArgument() {
    const FormatArgument& argument = NextArgument();
    if (auto* value = std::get_if<std::int32_t>(&argument)) return *value;
    if (auto* value = std::get_if<std::int64_t>(&argument)) return *value;
    Invalid();
  }

  // Digits or '*'; nothing when neither is there.
  std::optional<std::int64_t> Number() {
    if (Peek() == '*') {
      ++Position;
      constexpr std::int64_t Largest = std::numeric_limits<int>::max();
      // A star uses up an argument ahead of the value: %*d with 5 and 42 gives 42 padded to five
      // places. The symmetric limits let a negative width be negated and stay within int range.
      return std::clamp(IntegerArgument(), -Largest, Largest);
    }
    if (Peek() < '0' || Peek() > '9') return std::nullopt;
    std::int64_t number = 0;
    while (Peek() >= '0' && Peek() <= '9')
      number = std::min<std::int64_t>(number * 10 + (Text[Position++] - '0'), std::numeric_limits<int>::max());
    return number;
  }

  std::string Specifier() {
    std::optional<std::int64_t> number = Number();  // the index when a ':' follows, else the width
    if (Peek() == ':') {
      ++Position;
      if (!number || *number < 0) Invalid();
      // The new index stays in force for later specifiers: %1:s %s takes arguments 1 and 2.
      // NextArgument checks it against the count.
      ArgumentIndex = static_cast<std::size_t>(*number);
      number.reset();
    }
    bool leftJustify = false;
    if (!number && Peek() == '-') {
      ++Position;
      leftJustify = true;
    }
    if (!number) number = Number();
    std::int64_t width = number.value_or(0);
    if (width < 0) {  // a negative width from '*' left-justifies, as in C
      leftJustify = true;
      width = -width;
    }
    // -1 marks that no precision was given, which the conversions tell apart from 0. A bare point
    // or a negative star gives 0.
    std::int64_t precision = -1;
    if (Peek() == '.') {
      ++Position;
      precision = std::max<std::int64_t>(Number().value_or(0), 0);
    }
    if (Position >= Text.size()) Invalid();
    char type = Text[Position++];
    if (type >= 'a' && type <= 'z') type = static_cast<char>(type - 'a' + 'A');

    std::string text = Convert(type, precision);
    std::size_t wanted = static_cast<std::size_t>(width);
    // Width is a minimum; longer text is not cut.
    if (text.size() < wanted) {
      if (leftJustify)
        text.append(wanted - text.size(), ' ');
      else
        text.insert(0, wanted - text.size(), ' ');
    }
    return text;
  }

  // Pads the digits without their sign, which the caller puts in front: -5 with %.3d gives -005.
  static std::string WithMinimumDigits(std::string digits, std::int64_t precision) {
    if (precision > static_cast<std::int64_t>(digits.size()))
      digits.insert(0, static_cast<std::size_t>(precision) - digits.size(), '0');
    return digits;
  }

  static std::string Hex(std::uint64_t value) {
    // Room for the 16 hexadecimal digits of a 64-bit value and the closing NUL.
    char buffer[17];
    std::snprintf(buffer, sizeof buffer, "%llX", static_cast<unsigned long long>(value));
    return buffer;
  }

  std::string Convert(char type, std::int64_t precision) {
    switch (type) {
      case 'D': {
        std::int64_t value = IntegerArgument();
        // Negates in unsigned arithmetic, as the smallest int64 has no positive counterpart in its
        // own type.
        std::uint64_t magnitude =
            value < 0 ? ~static_cast<std::uint64_t>(value) + 1 : static_cast<std::uint64_t>(value);
        return (value < 0 ? "-" : "") + WithMinimumDigits(std::to_string(magnitude), precision);
      }
      case 'U':
      case 'X': {
        const FormatArgument& argument = NextArgument();
        std::uint64_t value = 0;
        // Goes through uint32 so that a 32-bit -1 prints as FFFFFFFF with %x, not as sixteen
        // digits.
        if (auto* integer = std::get_if<std::int32_t>(&argument))
          value = static_cast<std::uint32_t>(*integer);
        else if (auto* integer64 = std::get_if<std::int64_t>(&argument))
          value = static_cast<std::uint64_t>(*integer64);
        else
          Invalid();
        return WithMinimumDigits(type == 'U' ? std::to_string(value) : Hex(value), precision);
      }
      case 'E':
      case 'F':
      case 'G':
      case 'N':
      case 'M': {
        const double* value = std::get_if<double>(&NextArgument());
        if (!value) Invalid();
        // Limited before narrowing to int; FloatToStrF clamps further. For E and G the number
        // means significant digits, for F, N and M decimals.
        int digits = static_cast<int>(std::min<std::int64_t>(precision, 100));
        switch (type) {
          case 'E': return FloatToStrF(*value, ffExponent, precision < 0 ? 15 : digits, 3);
          case 'G': return FloatToStrF(*value, ffGeneral, precision < 0 ? 15 : digits, 3);
          case 'F': return FloatToStrF(*value, ffFixed, 18, precision < 0 ? 2 : digits);
          case 'N': return FloatToStrF(*value, ffNumber, 18, precision < 0 ? 2 : digits);
          default: return FloatToStrF(*value, ffCurrency, 18, precision < 0 ? 2 : digits);
        }
      }
      case 'S': {
        const FormatArgument& argument = NextArgument();
        std::string text;
        if (auto* string = std::get_if<std::string>(&argument))
          text = *string;
        else if (auto* character = std::get_if<char>(&argument))
          text = std::string(1, *character);
        else
          Invalid();
        if (precision >= 0 && static_cast<std::size_t>(precision) < text.size())
          text.resize(static_cast<std::size_t>(precision));
        return text;
      }
      case 'P': {
        const void* const* pointer = std::get_if<const void*>(&NextArgument());
        if (!pointer) Invalid();
        std::string digits = Hex(reinterpret_cast<std::uintptr_t>(*pointer));
        // Pads to two digits per byte of a pointer; precision plays no part here.
        return std::string(2 * sizeof(void*) - digits.size(), '0') + digits;
      }
    }
    // Unknown type letters end up here. Invalid does not return, so no result is needed.
    Invalid();
  }

  std::string_view Text;
  std::span<const FormatArgument> Arguments;
  std::size_t Position = 0;
  std::size_t ArgumentIndex = 0;
};

}  // namespace

std::string Format(std::string_view format, std::span<const FormatArgument> arguments) {
  return Formatter(format, arguments).Run();
}

}  // namespace pascal
