// FloatToStr, FloatToStrF and StrToFloat against the texts the scripts expect.
#include "pascal/FloatText.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>

namespace pascal {
namespace {

// A value and the exact text expected for it, which also serves as the message when a case fails.
struct FloatToStrCase {
  double Value;
  const char* Expected;
};

TEST(FloatTextTest, FloatToStrPrintsFifteenDigitsInGeneralForm) {
  const double infinity = std::numeric_limits<double>::infinity();
  // Fixed notation holds up to 15 digits before the point and down to 0.0001; 1e15 needs 16 digits
  // and 0.00001 is too small, so both get an exponent. Rounding to 15 digits hides binary noise:
  // 0.1 + 0.2 is slightly above 0.3 and prints as "0.3".
  const FloatToStrCase cases[] = {
      {1.5, "1.5"},
      {1e20, "1E20"},
      {0.1, "0.1"},
      {-3.25e-5, "-3.25E-5"},
      {0, "0"},
      {-0.0, "0"},
      {-1, "-1"},
      {100, "100"},
      {12345.678, "12345.678"},
      {0.1 + 0.2, "0.3"},
      {1.0 / 3, "0.333333333333333"},
      {2.0 / 3, "0.666666666666667"},
      {123456789012345.0, "123456789012345"},  // 15 digits before the point: still fixed
      {1e15, "1E15"},
      {999999999999999.9, "1E15"},  // rounding carries into a new digit
      {0.0001, "0.0001"},
      {0.00001, "1E-5"},
      {1e-300, "1E-300"},
      {DBL_MAX, "1.79769313486232E308"},
      {std::nan(""), "NAN"},
      {infinity, "INF"},
      {-infinity, "-INF"},
  };
  for (const FloatToStrCase& c : cases) EXPECT_EQ(FloatToStr(c.Value), c.Expected) << c.Expected;
}

// Precision is the number of significant digits. Digits means decimals for ffFixed, ffNumber and
// ffCurrency, but the least number of exponent digits for ffExponent and ffGeneral.
struct FloatToStrFCase {
  double Value;
  TFloatFormat Format;
  int Precision;
  int Digits;
  const char* Expected;
};

TEST(FloatTextTest, FloatToStrFFormats) {
  // 1.23456789 is first rounded to four digits, 1.235, and then padded to six decimals. 1e20 has
  // more digits before the point than the precision of 15 allows, so ffFixed falls back to an
  // exponent. -999.5 rounds to 1000, and that carry brings in a thousands separator.
  const FloatToStrFCase cases[] = {
      {1.5, ffExponent, 15, 3, "1.50000000000000E+000"},
      {-1234.5, ffExponent, 3, 0, "-1.23E+3"},
      {0.00042, ffExponent, 2, 2, "4.2E-04"},
      {0, ffExponent, 4, 2, "0.000E+00"},
      {1e-5, ffGeneral, 15, 3, "1E-005"},
      {1234.5, ffGeneral, 3, 0, "1.23E3"},
      {1234.5678, ffFixed, 15, 2, "1234.57"},
      {1234.5678, ffFixed, 15, 0, "1235"},
      {1.23456789, ffFixed, 4, 6, "1.235000"},  // precision limits the digits, decimals pad
      {0.125, ffFixed, 15, 2, "0.13"},          // an exact half rounds away from zero
      {2.5, ffFixed, 15, 0, "3"},
      {-2.5, ffFixed, 15, 0, "-3"},
      {9.995, ffFixed, 15, 2, "9.99"},  // the double lies below the half
      {-0.001, ffFixed, 15, 2, "0.00"},  // no sign on a value that rounds to zero
      {0.5, ffFixed, 15, 0, "1"},
      {0.05, ffFixed, 15, 0, "0"},
      {1e20, ffFixed, 15, 2, "1.00000000000000E+20"},
      {1234567.891, ffNumber, 15, 2, "1,234,567.89"},
      {123456, ffNumber, 15, 2, "123,456.00"},
      {12, ffNumber, 15, 1, "12.0"},
      {-999.5, ffNumber, 15, 0, "-1,000"},
      {1234.5, ffCurrency, 15, 2, "$1,234.50"},
      {-1234.5, ffCurrency, 15, 2, "($1,234.50)"},
      {0.5, ffCurrency, 15, 2, "$0.50"},
  };
  for (const FloatToStrFCase& c : cases)
    EXPECT_EQ(FloatToStrF(c.Value, c.Format, c.Precision, c.Digits), c.Expected) << c.Expected;
}

struct StrToFloatCase {
  const char* Text;
  double Expected;
};

TEST(FloatTextTest, StrToFloatReadsDecimalNumbers) {
  // Spaces around the number are skipped, a digit may be missing on one side of the point, and a
  // value too small for a double reads as zero.
  const StrToFloatCase cases[] = {
      {"1.5", 1.5},      {"  1.5  ", 1.5},    {"-3.25E-5", -3.25e-5}, {"+2", 2},   {".5", 0.5},
      {"5.", 5},         {"1e3", 1000},       {"1E+3", 1000},         {"0", 0},    {"007", 7},
      {"1e-400", 0},     {"-1e-400", -0.0},   {"1.7976931348623157e308", DBL_MAX},
      {"inf", std::numeric_limits<double>::infinity()}, {"-INF", -std::numeric_limits<double>::infinity()},
  };
  for (const StrToFloatCase& c : cases) EXPECT_EQ(StrToFloat(c.Text), c.Expected) << c.Text;
  // NaN is unequal even to itself, so it cannot stand in the table above.
  EXPECT_TRUE(std::isnan(StrToFloat("NaN")));
}

TEST(FloatTextTest, StrToFloatRejectsEverythingElse) {
  // Overflow is an error although underflow is not. A tab does not count as a space, and
  // "infinity" is refused although "inf" is read.
  for (const char* text : {"", " ", "1,5", "abc", "1e", "1e+", ".", "-", "+", "0x10", "1.5x", "1e400", "-1e400",
                           "1 2", "\t1", "1..2", "e5", "1e5.5", "--1", "infinity"}) {
    // A start value that none of the texts could produce, so any write by a failed read is
    // noticed.
    double value = 42;
    EXPECT_FALSE(TryStrToFloat(text, value)) << '"' << text << '"';
    EXPECT_EQ(value, 42) << "a failed read leaves the value alone";
  }
}

TEST(FloatTextTest, StrToFloatErrorNamesTheText) {
  try {
    StrToFloat("1,5");
    // Without this the test would pass when nothing is thrown.
    FAIL() << "no exception";
  } catch (const EConvertError& error) {
    EXPECT_STREQ(error.what(), "\"1,5\" is not a valid floating point value");
  }
}

TEST(FloatTextTest, PrintedValuesReadBack) {
  // These values need at most 15 significant digits, so the text loses nothing. One third would
  // not come back equal.
  for (double value : {1.5, -3.25e-5, 1e20, 0.1, 123456789012345.0, 1e-300})
    EXPECT_EQ(StrToFloat(FloatToStr(value)), value) << value;
}

}  // namespace
}  // namespace pascal
