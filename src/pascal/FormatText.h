// The script's Format: a format string with "%" [index ":"] ["-"] [width]
// ["." precision] type over a list of values (its "array of const").
//
//   d  decimal integer; precision = minimum digits     u  as d, unsigned
//   x  hexadecimal (upper case, for x and X alike)     p  pointer, 16 hex digits
//   s  string or character; precision = maximum characters
//   e  scientific, precision = significant digits (15): "1.50000000000000E+000"
//   f  fixed, precision = decimals (2)    n  as f with thousand separators
//   g  general, precision = significant digits (15)   m  currency, "$1,234.50"
//   %% a percent sign
// Index, width and precision may be "*": the next value, an integer, gives
// them. A value without an index is the one after the last used. Type letters
// are read in either case. Floats are printed as FloatToStrF prints them.
//
// A value of the wrong kind for its type (a Boolean for any type, an integer
// for %f, a float for %d), an unknown type letter or a cut-off specifier raise
// EConvertError("Format '<format>' invalid or incompatible with argument"), a
// missing value EConvertError("No argument for format '<format>'").
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "pascal/FloatText.h"

namespace pascal {

using FormatArgument = std::variant<std::int32_t, std::int64_t, std::string, char, double, bool, const void*>;

std::string Format(std::string_view format, std::span<const FormatArgument> arguments);

}  // namespace pascal
