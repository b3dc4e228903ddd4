// Floating-point numbers as text, the way the script's FloatToStr,
// FloatToStrF, StrToFloat and Format print and read them: decimal separator
// '.', thousand separator ',', currency "$1.00" and "($1.00)" (the engine has
// no locale of its own, so it uses the default English settings).
//
// Printing first takes the value's 18 leading decimal digits (correctly
// rounded from the binary value), then rounds those half away from zero to the
// precision asked for, as the 18-digit extended arithmetic the scripts were
// written against does: 0.125 prints "0.13" with two decimals.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace pascal {

// The conversion error of the script's text functions; its message is the
// final text for the user.
class EConvertError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

enum TFloatFormat { ffGeneral, ffExponent, ffFixed, ffNumber, ffCurrency };

// Precision is the number of significant digits (1..18). Digits is, for
// ffGeneral and ffExponent, the minimum number of exponent digits (0..4), and
// for the fixed formats the number of decimals (0..18).
//   ffGeneral  shortest of fixed and scientific, no trailing zeros: "1.5", "1E20", "-3.25E-5"
//   ffExponent "-d.dddE+ddd" with Precision digits in all
//   ffFixed    "-ddd.dd"; ffNumber "-d,ddd.dd"; ffCurrency "$d,ddd.dd" / "($d,ddd.dd)"
// A fixed format whose value has more than Precision digits before the point
// is printed as ffExponent. NaN and the infinities print "NAN", "INF", "-INF".
std::string FloatToStrF(double value, TFloatFormat format, int precision, int digits);

// ffGeneral with 15 significant digits.
std::string FloatToStr(double value);

// Reads [blanks] [sign] digits [. digits] [E [sign] digits] [blanks], with
// digits on at least one side of the point, or [sign] NAN or INF (any case),
// so that what FloatToStr prints reads back. False for anything else and for
// a value beyond the range of a double; a value too small for one is zero.
bool TryStrToFloat(std::string_view text, double& value);

// TryStrToFloat or EConvertError('"text" is not a valid floating point value').
double StrToFloat(std::string_view text);

}  // namespace pascal
