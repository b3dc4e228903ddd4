// Format over arrays of values: every type letter, index, width and precision
// (also from '*'), and the errors a script gets for a bad format.
#include "pascal/FormatText.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace pascal {
namespace {

// Expected is null in the error tests, where the message is built from Format instead.
struct FormatCase {
  const char* Format;
  std::vector<FormatArgument> Arguments;
  const char* Expected;
};

using I = std::int32_t;
using L = std::int64_t;

TEST(FormatTextTest, FormatsEveryType) {
  // The argument's width decides how -1 prints: eight hex digits for 32 bits, sixteen for 64.
  // Precision on %d is a least number of digits without the sign, so -12 with .5 gives "-00012".
  // Without a precision, %f, %n and %m show two decimals. Exponents have at least three digits.
  const FormatCase cases[] = {
      {"", {}, ""},
      {"plain text", {}, "plain text"},
      {"%%", {}, "%"},
      {"100%% of %d", {I{3}}, "100% of 3"},
      {"%d", {I{42}}, "42"},
      {"%d", {I{-42}}, "-42"},
      {"%d", {L{std::numeric_limits<L>::min()}}, "-9223372036854775808"},
      {"%5d|%-5d|", {I{42}, I{42}}, "   42|42   |"},
      {"%.5d", {I{-12}}, "-00012"},
      {"%8.3d", {I{7}}, "     007"},
      {"%u", {I{-1}}, "4294967295"},
      {"%u", {L{-1}}, "18446744073709551615"},
      {"%x %X", {I{255}, I{255}}, "FF FF"},
      {"%x", {I{-1}}, "FFFFFFFF"},
      {"%x", {L{-1}}, "FFFFFFFFFFFFFFFF"},
      {"%.4x", {I{255}}, "00FF"},
      {"%s", {std::string("abc")}, "abc"},
      {"%s", {'x'}, "x"},
      {"%.2s|%5s|%-5s|", {std::string("abc"), std::string("abc"), std::string("abc")}, "ab|  abc|abc  |"},
      {"%f", {1.5}, "1.50"},
      {"%.3f", {2.0 / 3}, "0.667"},
      {"%.0f", {2.5}, "3"},
      {"%e", {1.5}, "1.50000000000000E+000"},
      {"%.3e", {-1234.5}, "-1.23E+003"},
      {"%g", {1.5}, "1.5"},
      {"%g", {0.1}, "0.1"},
      {"%g", {1e20}, "1E020"},
      {"%.3g", {1234.5}, "1.23E003"},
      {"%n", {1234567.891}, "1,234,567.89"},
      {"%.0n", {1234567.891}, "1,234,568"},
      {"%m", {-1234.5}, "($1,234.50)"},
      {"%m", {0.5}, "$0.50"},
      {"%10.2f|", {-3.14159}, "     -3.14|"},
      {"%p", {static_cast<const void*>(reinterpret_cast<char*>(0x1234))}, "0000000000001234"},
      {"%S=%D", {std::string("x"), I{1}}, "x=1"},
  };
  for (const FormatCase& c : cases) EXPECT_EQ(Format(c.Format, c.Arguments), c.Expected) << c.Format;
}

TEST(FormatTextTest, IndexWidthAndPrecisionFromTheArguments) {
  // An index also moves the position for what follows: after "%1:s" a plain "%s" takes argument 2,
  // so the result is "b c". A "*" uses up an argument before the value does, and a negative width
  // taken that way aligns to the left. In "%*:s" the 2 is itself argument 0 and selects "b".
  const FormatCase cases[] = {
      {"%1:s %0:s", {std::string("a"), std::string("b")}, "b a"},
      {"%1:s %s", {std::string("a"), std::string("b"), std::string("c")}, "b c"},
      {"%0:s-%0:s-%s", {std::string("a"), std::string("b")}, "a-a-b"},
      {"%0:5s|", {std::string("a")}, "    a|"},
      {"%0:-5s|", {std::string("a")}, "a    |"},
      {"%*d", {I{5}, I{42}}, "   42"},
      {"%-*d|", {I{4}, I{7}}, "7   |"},
      {"%*d|", {I{-4}, I{7}}, "7   |"},
      {"%.*f", {I{1}, 2.25}, "2.3"},
      {"%*.*f", {I{6}, I{2}, 3.14159}, "  3.14"},
      {"%*:s", {I{2}, std::string("a"), std::string("b")}, "b"},
  };
  for (const FormatCase& c : cases) EXPECT_EQ(Format(c.Format, c.Arguments), c.Expected) << c.Format;
}

// Returns the message of the conversion error, or a text that matches no expected message, so a
// format that wrongly succeeds fails the comparison and not the helper.
std::string ErrorOf(const char* format, const std::vector<FormatArgument>& arguments) {
  try {
    Format(format, arguments);
  } catch (const EConvertError& error) {
    return error.what();
  }
  return "no exception";
}

TEST(FormatTextTest, IncompatibleArgumentsAndBadSpecifiersRaise) {
  // Arguments are not converted: %f refuses an integer, %d refuses a character or a Boolean, and
  // %s refuses a number. The other rows have an unknown letter, a format that ends before its
  // letter, a string as width, and a colon with no index before it.
  const FormatCase cases[] = {
      {"%d", {1.5}, nullptr},
      {"%d", {std::string("1")}, nullptr},
      {"%d", {'1'}, nullptr},
      {"%d", {true}, nullptr},
      {"%s", {true}, nullptr},
      {"%s", {I{1}}, nullptr},
      {"%f", {I{1}}, nullptr},
      {"%x", {1.0}, nullptr},
      {"%p", {I{1}}, nullptr},
      {"%q", {I{1}}, nullptr},
      {"%", {}, nullptr},
      {"abc%5", {I{1}}, nullptr},
      {"%*d", {std::string("a"), I{1}}, nullptr},
      {"%-:d", {I{1}}, nullptr},
  };
  // The message quotes the complete format, so "abc%5" appears whole and not just from the percent
  // sign.
  for (const FormatCase& c : cases)
    EXPECT_EQ(ErrorOf(c.Format, c.Arguments), "Format '" + std::string(c.Format) + "' invalid or incompatible with argument");
}

TEST(FormatTextTest, MissingArgumentsRaise) {
  // In the last row the 5 is used up as the width, which leaves no argument for the value itself.
  const FormatCase cases[] = {
      {"%d", {}, nullptr},
      {"%s %s", {std::string("a")}, nullptr},
      {"%2:s", {std::string("a")}, nullptr},
      {"%*d", {I{5}}, nullptr},
  };
  for (const FormatCase& c : cases)
    EXPECT_EQ(ErrorOf(c.Format, c.Arguments), "No argument for format '" + std::string(c.Format) + "'");
}

}  // namespace
}  // namespace pascal
