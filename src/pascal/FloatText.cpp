// FloatToStrF over a decimal digit string; StrToFloat over std::from_chars.
// Both use <charconv>, which ignores the C locale: a host locale with a decimal
// comma (which Qt may install) never changes what a script prints or reads.
#include "pascal/FloatText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace pascal {

namespace {

// Prints doubles by way of a decimal digit string and reads them back with a checked grammar.
// FloatToStrF deals with NaN and the infinities, clamps its arguments and picks a layout; the
// layouts get rounded digits from ToDecimal and place the point, zeros, separators and exponent
// themselves. The rounding to the wanted length thus sits in one place. Reading checks the shape
// first, then leaves the value to from_chars and sorts its range errors into zero or failure.
constexpr int MaxPrecision = 18;

// value = 0.Digits * 10^Exponent; Digits has no trailing zeros and is empty for zero.
struct Decimal {
  bool Negative = false;
  // 123.5 is Digits 1235 with Exponent 3, and 0.05 is Digits 5 with Exponent -1. A positive
  // Exponent is thus the count of digits before the point.
  int Exponent = 0;
  std::string Digits;
};

// The value's 18 leading digits, then rounded half away from zero to at most
// precision significant digits and at most decimals digits after the point.
Decimal ToDecimal(double value, int precision, int decimals) {
  Decimal result;
  // Negative zero compares equal to 0 as well, so it prints without a sign.
  if (value == 0) return result;
  char buffer[64];
  std::to_chars_result written =
      std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value), std::chars_format::scientific, MaxPrecision - 1);
  std::string_view text(buffer, static_cast<std::size_t>(written.ptr - buffer));  // "d.ddd...e+XX"
  std::size_t e = text.find('e');
  std::string digits;
  digits += text[0];
  digits += text.substr(2, e - 2);
  int exponent10 = 0;
  std::string_view exponentText = text.substr(e + 1);
  // from_chars does not accept a leading plus sign.
  if (exponentText.front() == '+') exponentText.remove_prefix(1);
  std::from_chars(exponentText.data(), exponentText.data() + exponentText.size(), exponent10);
  int exponent = exponent10 + 1;

  // keep counts the digits that survive. For 0.125 with two decimals exponent is 0, so keep is 2,
  // the 5 after it rounds up and 12 becomes 13. A negative keep means that even the first digit
  // lies too far right to round up, so the result is zero.
  int keep = std::min(precision, exponent + decimals);
  if (keep < 0) return result;
  if (keep < static_cast<int>(digits.size())) {
    bool up = digits[static_cast<std::size_t>(keep)] >= '5';
    digits.resize(static_cast<std::size_t>(keep));
    if (up) {
      // The carry runs left over nines. If no other digit stops it, a 1 goes in front and the
      // exponent grows: 99.9 at two digits goes from 99 to 00 to 100 with exponent 3. With keep 0
      // the string is empty and becomes just 1, as for 0.0625 at one decimal, which gives 0.1.
      int i = keep - 1;
      while (i >= 0 && digits[static_cast<std::size_t>(i)] == '9') digits[static_cast<std::size_t>(i--)] = '0';
      if (i >= 0) {
        ++digits[static_cast<std::size_t>(i)];
      } else {
        digits.insert(digits.begin(), '1');
        ++exponent;
      }
    }
  }
  while (!digits.empty() && digits.back() == '0') digits.pop_back();
  // Leaves before the sign is set, so -0.001 at two decimals prints 0.00 and not -0.00.
  if (digits.empty()) return result;
  result.Negative = value < 0;
  result.Exponent = exponent;
  result.Digits = std::move(digits);
  return result;
}

std::string ExponentText(int exponent, bool alwaysSign, int minimumDigits) {
  std::string text = "E";
  if (exponent < 0)
    text += '-';
  else if (alwaysSign)
    text += '+';
  std::string number = std::to_string(std::abs(exponent));
  if (static_cast<int>(number.size()) < minimumDigits) number.insert(0, minimumDigits - number.size(), '0');
  return text + number;
}

std::string FormatExponent(double value, int precision, int exponentDigits) {
  Decimal decimal = ToDecimal(value, precision, std::numeric_limits<int>::max() / 2);
  std::string digits = decimal.Digits;
  // Puts back the zeros ToDecimal stripped; for zero it makes the whole string, so digits[0]
  // exists. precision must be at least 1, which the clamp in FloatToStrF ensures.
  digits.resize(static_cast<std::size_t>(precision), '0');
  std::string text = decimal.Negative ? "-" : "";
  text += digits[0];
  if (precision > 1) text += "." + digits.substr(1);
  int exponent = decimal.Digits.empty() ? 0 : decimal.Exponent - 1;
  return text + ExponentText(exponent, true, exponentDigits);
}

std::string FormatGeneral(double value, int precision, int exponentDigits) {
  Decimal decimal = ToDecimal(value, precision, std::numeric_limits<int>::max() / 2);
  if (decimal.Digits.empty()) return "0";
  const std::string& digits = decimal.Digits;
  const int exponent = decimal.Exponent;
  std::string text = decimal.Negative ? "-" : "";
  // At 15 digits, 1E14 has exponent 15 and is written out, while 1E15 has 16 and turns scientific.
  // On the small side 0.0001 has exponent -3 and stays, and 0.00001 becomes 1E-5.
  if (exponent > precision || exponent < -3) {
    text += digits[0];
    if (digits.size() > 1) text += "." + digits.substr(1);
    return text + ExponentText(exponent - 1, false, exponentDigits);
  }
  if (exponent <= 0) return text + "0." + std::string(static_cast<std::size_t>(-exponent), '0') + digits;
  std::size_t integerDigits = static_cast<std::size_t>(exponent);
  if (digits.size() <= integerDigits) return text + digits + std::string(integerDigits - digits.size(), '0');
  return text + digits.substr(0, integerDigits) + "." + digits.substr(integerDigits);
}

std::string GroupThousands(const std::string& integerPart) {
  std::string grouped;
  for (std::size_t i = 0; i < integerPart.size(); ++i) {
    // Counts from the right: in 1234567 the commas go before indexes 1 and 4. The i > 0 test stops
    // a leading comma when the length is a multiple of 3.
    if (i > 0 && (integerPart.size() - i) % 3 == 0) grouped += ',';
    grouped += integerPart[i];
  }
  return grouped;
}

std::string FormatFixed(double value, TFloatFormat format, int precision, int decimals) {
  // The test uses the exponent after rounding, so 999.9 at precision 3 counts as 1000, four
  // digits, and prints as 1.00E+3.
  if (ToDecimal(value, precision, std::numeric_limits<int>::max() / 2).Exponent > precision)
    return FormatExponent(value, precision, 0);
  Decimal decimal = ToDecimal(value, precision, decimals);
  const std::string& digits = decimal.Digits;
  // Indexes outside Digits read as zero on both sides. For 0.05 with two decimals the loop asks
  // for -1 and 0 and gets 0 and 5.
  auto digitAt = [&](int index) {
    return index >= 0 && index < static_cast<int>(digits.size()) ? digits[static_cast<std::size_t>(index)] : '0';
  };
  std::string integerPart;
  for (int i = 0; i < decimal.Exponent; ++i) integerPart += digitAt(i);
  if (integerPart.empty()) integerPart = "0";
  if (format != ffFixed) integerPart = GroupThousands(integerPart);
  std::string number = integerPart;
  if (decimals > 0) {
    number += '.';
    for (int i = 0; i < decimals; ++i) number += digitAt(decimal.Exponent + i);
  }
  if (format == ffCurrency) return decimal.Negative ? "($" + number + ")" : "$" + number;
  return decimal.Negative ? "-" + number : number;
}

}  // namespace

std::string FloatToStrF(double value, TFloatFormat format, int precision, int digits) {
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
  precision = std::clamp(precision, 1, MaxPrecision);
  switch (format) {
    case ffGeneral: return FormatGeneral(value, precision, std::clamp(digits, 0, 4));
    case ffExponent: return FormatExponent(value, precision, std::clamp(digits, 0, 4));
    case ffFixed:
    case ffNumber:
    case ffCurrency: return FormatFixed(value, format, precision, std::clamp(digits, 0, MaxPrecision));
  }
  return FormatGeneral(value, precision, 0);
}

std::string FloatToStr(double value) { return FloatToStrF(value, ffGeneral, 15, 0); }

bool TryStrToFloat(std::string_view text, double& value) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);

  bool negative = false;
  std::string_view body = text;
  if (!body.empty() && (body.front() == '+' || body.front() == '-')) {
    negative = body.front() == '-';
    body.remove_prefix(1);
  }
  // Folds just the first argument, so b must be given in upper case.
  auto equalsIgnoringCase = [](std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
             return (x >= 'a' && x <= 'z' ? x - 32 : x) == y;
           });
  };
  if (equalsIgnoringCase(body, "INF")) {
    value = negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
    return true;
  }
  if (equalsIgnoringCase(body, "NAN")) {
    value = std::numeric_limits<double>::quiet_NaN();
    return true;
  }

  // Check the shape ourselves: from_chars would also take "1e" as 1 and hex forms.
  std::size_t position = 0;
  auto digitsFrom = [&](std::size_t start) {
    std::size_t end = start;
    while (end < body.size() && body[end] >= '0' && body[end] <= '9') ++end;
    return end - start;
  };
  std::size_t integerDigits = digitsFrom(position);
  position += integerDigits;
  std::size_t fractionDigits = 0;
  if (position < body.size() && body[position] == '.') {
    fractionDigits = digitsFrom(position + 1);
    position += 1 + fractionDigits;
  }
  if (integerDigits + fractionDigits == 0) return false;
  std::size_t mantissaEnd = position;
  long long exponent = 0;
  if (position < body.size() && (body[position] == 'e' || body[position] == 'E')) {
    ++position;
    bool exponentNegative = false;
    if (position < body.size() && (body[position] == '+' || body[position] == '-'))
      exponentNegative = body[position++] == '-';
    std::size_t exponentDigits = digitsFrom(position);
    if (exponentDigits == 0) return false;
    // Capped so that a long run of digits cannot overflow; the number feeds the range test below,
    // not the parsed value.
    for (std::size_t i = 0; i < exponentDigits; ++i)
      exponent = std::min(exponent * 10 + (body[position + i] - '0'), 1000000LL);
    if (exponentNegative) exponent = -exponent;
    position += exponentDigits;
  }
  if (position != body.size()) return false;

  double parsed = 0;
  std::from_chars_result read = std::from_chars(body.data(), body.data() + body.size(), parsed);
  if (read.ec == std::errc::result_out_of_range) {
    // Too small for a double is zero; too large is not a value.
    std::string_view mantissa = body.substr(0, mantissaEnd);
    // from_chars reports one error for both ends of the range, so the place of the first nonzero
    // digit and the exponent decide. 1e400 gives 1 - 0 + 400, above 0, and fails; 0.001e-400 gives
    // 1 - 3 - 400 and becomes zero.
    std::size_t firstSignificant = mantissa.find_first_of("123456789");
    long long pointIndex = static_cast<long long>(integerDigits);
    long long significantIndex = static_cast<long long>(firstSignificant);
    if (significantIndex > pointIndex) --significantIndex;  // skip the point itself
    if (pointIndex - significantIndex + exponent > 0) return false;
    parsed = 0;
  } else if (read.ec != std::errc() || read.ptr != body.data() + body.size()) {
    return false;
  }
  value = negative ? -parsed : parsed;
  return true;
}

double StrToFloat(std::string_view text) {
  double value = 0;
  if (!TryStrToFloat(text, value))
    throw EConvertError("\"" + std::string(text) + "\" is not a valid floating point value");
  return value;
}

}  // namespace pascal
