// "cvprefix reg add": the data of every type as /d spells it, read back by
// "reg query" and stored in user.reg the way Wine's reg stores it; data the
// type cannot take, refused before anything changes; the overwrite question.
#include <gtest/gtest.h>

#include <filesystem>

#include "ToolPrefix.h"

namespace cvtest {
namespace {

// The tests pass the short root name, and "reg query" answers with the long one, so the key is
// needed in both spellings.
const std::string Key = "HKCU\\Software\\CvTest";
// The blank line in front is part of what "reg query" prints before a key that has values to show.
const std::string KeyHeading = "\nHKEY_CURRENT_USER\\Software\\CvTest\n";
const std::string Success = "reg: The operation completed successfully\n";

// One row drives the whole round trip: adding, querying and looking into the file. Name becomes
// part of the test's name, so it must be unique and made of letters and digits.
struct AddCase {
  const char* Name;
  // The first element has to be the option that picks the value, and after /v the name has to be
  // the second, because the test builds its query from these two places.
  std::vector<std::string> Options;  // after the key; a value named by /v or /ve
  // Empty data leaves the four blanks behind the type in place, so the line then ends in blanks.
  std::string QueryLine;             // "reg query KEY /v NAME", without the line break
  // Backslashes are escaped twice here, once for C++ and once for the registry file: a single one
  // in the data is four in this source.
  std::string FileLine;              // the value's line in user.reg
};

// Numbers are decimal unless they start with 0x, so "010" is 0xa and not octal 8. Numeric data
// goes into the file lowest byte first, even for REG_DWORD_BIG_ENDIAN: 5 becomes 05,00,00,00. An
// odd count of hexadecimal digits gets a leading zero, "123" giving 01,23. With /s "," the text
// "x\0y,z" is two strings, and the backslash of the first is plain data, so the file escapes it
// while the query output shows it like a separator. REG_NONE keeps "abc" as UTF-16 with its
// terminator, eight bytes in all.
const AddCase AddCases[] = {
    {"String", {"/v", "sz", "/d", "hello world"}, "    sz    REG_SZ    hello world", "\"sz\"=\"hello world\""},
    {"StringWithoutData", {"/v", "sz"}, "    sz    REG_SZ    ", "\"sz\"=\"\""},
    {"Default", {"/ve", "/d", "dflt"}, "    (Default)    REG_SZ    dflt", "@=\"dflt\""},
    {"EmptyNameIsDefault", {"/v", "", "/d", "dflt"}, "    (Default)    REG_SZ    dflt", "@=\"dflt\""},
    {"ExpandString",
     {"/v", "ex", "/t", "REG_EXPAND_SZ", "/d", "%SystemRoot%\\x"},
     "    ex    REG_EXPAND_SZ    %SystemRoot%\\x",
     "\"ex\"=str(2):\"%SystemRoot%\\\\x\""},
    {"MultiString",
     {"/v", "ms", "/t", "REG_MULTI_SZ", "/d", "a\\0b\\0c"},
     "    ms    REG_MULTI_SZ    a\\0b\\0c",
     "\"ms\"=str(7):\"a\\0b\\0c\\0\""},
    {"MultiStringSeparator",
     {"/v", "ms", "/t", "reg_multi_sz", "/s", "#", "/d", "a#b"},
     "    ms    REG_MULTI_SZ    a\\0b",
     "\"ms\"=str(7):\"a\\0b\\0\""},
    {"MultiStringSeparatorKeepsBackslashZero",
     {"/v", "ms", "/t", "REG_MULTI_SZ", "/s", ",", "/d", "x\\0y,z"},
     "    ms    REG_MULTI_SZ    x\\0y\\0z",
     "\"ms\"=str(7):\"x\\\\0y\\0z\\0\""},
    {"MultiStringEmpty",
     {"/v", "ms", "/t", "REG_MULTI_SZ", "/d", ""},
     "    ms    REG_MULTI_SZ    ",
     "\"ms\"=str(7):\"\""},
    {"MultiStringTrailingSeparator",
     {"/v", "ms", "/t", "REG_MULTI_SZ", "/d", "a\\0"},
     "    ms    REG_MULTI_SZ    a",
     "\"ms\"=str(7):\"a\\0\""},
    {"MultiStringOneEmptyString",
     {"/v", "ms", "/t", "REG_MULTI_SZ", "/d", "\\0"},
     "    ms    REG_MULTI_SZ    ",
     "\"ms\"=str(7):\"\\0\""},
    {"DwordDecimal",
     {"/v", "dw", "/t", "REG_DWORD", "/d", "123"},
     "    dw    REG_DWORD    0x7b",
     "\"dw\"=dword:0000007b"},
    {"DwordLeadingZeroIsDecimal",
     {"/v", "dw", "/t", "REG_DWORD", "/d", "010"},
     "    dw    REG_DWORD    0xa",
     "\"dw\"=dword:0000000a"},
    {"DwordHexMaximum",
     {"/v", "dw", "/t", "REG_DWORD", "/d", "0XFFFFFFFF"},
     "    dw    REG_DWORD    0xffffffff",
     "\"dw\"=dword:ffffffff"},
    {"DwordEmptyIsZero",
     {"/v", "dw", "/t", "REG_DWORD", "/d", ""},
     "    dw    REG_DWORD    0x0",
     "\"dw\"=dword:00000000"},
    {"DwordBigEndian",
     {"/v", "be", "/t", "REG_DWORD_BIG_ENDIAN", "/d", "5"},
     "    be    REG_DWORD_BIG_ENDIAN    0x5",
     "\"be\"=hex(5):05,00,00,00"},
    {"Qword",
     {"/v", "qw", "/t", "REG_QWORD", "/d", "0x123456789abcdef0"},
     "    qw    REG_QWORD    0x123456789abcdef0",
     "\"qw\"=hex(b):f0,de,bc,9a,78,56,34,12"},
    {"QwordDecimalMaximum",
     {"/v", "qw", "/t", "REG_QWORD", "/d", "18446744073709551615"},
     "    qw    REG_QWORD    0xffffffffffffffff",
     "\"qw\"=hex(b):ff,ff,ff,ff,ff,ff,ff,ff"},
    {"QwordWithoutData",
     {"/v", "qw", "/t", "REG_QWORD"},
     "    qw    REG_QWORD    0x0",
     "\"qw\"=hex(b):00,00,00,00,00,00,00,00"},
    {"Binary",
     {"/v", "bin", "/t", "REG_BINARY", "/d", "0102abCD"},
     "    bin    REG_BINARY    0102ABCD",
     "\"bin\"=hex:01,02,ab,cd"},
    {"BinaryOddDigits",
     {"/v", "bin", "/t", "REG_BINARY", "/d", "123"},
     "    bin    REG_BINARY    0123",
     "\"bin\"=hex:01,23"},
    {"BinaryEmpty", {"/v", "bin", "/t", "REG_BINARY"}, "    bin    REG_BINARY    ", "\"bin\"=hex:"},
    {"NoneHoldsUtf16",
     {"/v", "none", "/t", "REG_NONE", "/d", "abc"},
     "    none    REG_NONE    6100620063000000",
     "\"none\"=hex(0):61,00,62,00,63,00,00,00"},
    {"NoneWithoutData", {"/v", "none", "/t", "REG_NONE"}, "    none    REG_NONE    0000", "\"none\"=hex(0):00,00"},
    {"NonAsciiNameAndData",
     {"/v", "n\u00e4m\u00e9", "/d", "caf\u00e9 \u20ac5"},
     "    n\u00e4m\u00e9    REG_SZ    caf\u00e9 \u20ac5",
     "\"n\\xe4m\\xe9\"=\"caf\\xe9 \\x20ac5\""},
    {"DashOptionsInAnyCase",
     {"-V", "up", "-T", "REG_DWORD", "-D", "7", "-F"},
     "    up    REG_DWORD    0x7",
     "\"up\"=dword:00000007"},
};

// Adds nothing to its base; it gives this table a suite name of its own, apart from the other
// parameterised tests.
class RegAddTypeTest : public testing::TestWithParam<AddCase> {};

TEST_P(RegAddTypeTest, QueryShowsAndFileHoldsTheData) {
  const AddCase& c = GetParam();
  // A fresh prefix for each row: several rows use the same value name, and a value left over would
  // bring up the overwrite question.
  ToolPrefix prefix;
  std::vector<std::string> add{"reg", "add", Key};
  add.insert(add.end(), c.Options.begin(), c.Options.end());
  ProgramResult added = prefix.Run(add);
  // An assertion, because there is nothing to read back when the value was not added.
  ASSERT_EQ(added.ExitCode, 0) << added.Err;
  EXPECT_EQ(added.Out, Success);
  EXPECT_EQ(added.Err, "");

  std::vector<std::string> query{"reg", "query", Key};
  const std::vector<std::string>& o = c.Options;
  // The default value has no name to pass on, so it is queried with /ve. Any other first option,
  // "-V" included, is queried with /v and the name from o[1]; for the row with an empty name this
  // asks for the default value by its empty name.
  if (o[0] == "/ve")
    query.push_back("/ve");
  else
    query.insert(query.end(), {"/v", o[1]});
  ProgramResult queried = prefix.Run(query);
  EXPECT_EQ(queried.ExitCode, 0) << queried.Err;
  // The line break ends the value's line and the second one makes the blank line that closes the
  // list.
  EXPECT_EQ(queried.Out, KeyHeading + c.QueryLine + "\n\n");
  // The file is examined apart from the query: an encoding that is wrong in the same way when
  // written and when read would pass the query unnoticed.
  EXPECT_TRUE(HasLine(prefix.Hive("user.reg"), c.FileLine)) << prefix.Hive("user.reg");
}

// Names the tests after the rows; without the function they would only be numbered.
INSTANTIATE_TEST_SUITE_P(Cases, RegAddTypeTest, testing::ValuesIn(AddCases),
                         [](const testing::TestParamInfo<AddCase>& info) { return info.param.Name; });

// Err is the whole of stderr, so a row also fails when anything is printed besides the one
// message.
struct RefusedCase {
  const char* Name;
  std::vector<std::string> Options;
  std::string Err;
};

const std::string Numeric = "reg: The option [/d] must be followed by a valid numeric value\n";
const std::string Hexadecimal = "reg: The option [/d] must be followed by a valid hexadecimal value\n";
const std::string Strings = "reg: The option [/d] must be followed by a valid string\n";

// The limits are met from just above: 4294967296 is 2 to the 32nd and 18446744073709551616 is 2 to
// the 64th, each one more than fits. A sign or a leading blank is refused even where the number
// itself would fit. An empty string inside a multi-string is refused because an empty string marks
// the end of such a list: "a\0\0b" would be read back as "a" alone. A missing /d is an error for
// REG_DWORD, although an empty one counts as zero.
const RefusedCase RefusedCases[] = {
    {"DwordWithoutData", {"/v", "x", "/t", "REG_DWORD"}, "reg: Invalid command line parameters\n"},
    {"DwordLetters", {"/v", "x", "/t", "REG_DWORD", "/d", "abc"}, Numeric},
    {"DwordNegative", {"/v", "x", "/t", "REG_DWORD", "/d", "-1"}, Numeric},
    {"DwordPlusSign", {"/v", "x", "/t", "REG_DWORD", "/d", "+5"}, Numeric},
    {"DwordBlank", {"/v", "x", "/t", "REG_DWORD", "/d", " 5"}, Numeric},
    {"DwordTooLarge", {"/v", "x", "/t", "REG_DWORD", "/d", "4294967296"}, Numeric},
    {"DwordHexTooLarge", {"/v", "x", "/t", "REG_DWORD", "/d", "0x100000000"}, Numeric},
    {"DwordPrefixOnly", {"/v", "x", "/t", "REG_DWORD", "/d", "0x"}, Numeric},
    {"QwordNegative", {"/v", "x", "/t", "REG_QWORD", "/d", "-1"}, Numeric},
    {"QwordTooLarge", {"/v", "x", "/t", "REG_QWORD", "/d", "18446744073709551616"}, Numeric},
    {"BinaryNotHex", {"/v", "x", "/t", "REG_BINARY", "/d", "12zz"}, Hexadecimal},
    {"BinaryWithBlank", {"/v", "x", "/t", "REG_BINARY", "/d", "01 02"}, Hexadecimal},
    {"MultiStringEmptyInside", {"/v", "x", "/t", "REG_MULTI_SZ", "/d", "a\\0\\0b"}, Strings},
    {"MultiStringEmptyFirst", {"/v", "x", "/t", "REG_MULTI_SZ", "/d", "\\0a"}, Strings},
    {"MultiStringEmptyFirstBySeparator", {"/v", "x", "/t", "REG_MULTI_SZ", "/s", "#", "/d", "#a"}, Strings},
    {"UnknownType", {"/v", "x", "/t", "REG_FOO", "/d", "1"}, "reg: Unsupported registry data type [REG_FOO]\n"},
    {"NameOutsideCodePage",
     {"/v", "\u65e5\u672c", "/d", "x"},
     "reg: '\u65e5\u672c' cannot be written in code page 1252, the ANSI code page of the prefix\n"},
    {"DataOutsideCodePage",
     {"/v", "x", "/d", "\u65e5\u672c"},
     "reg: '\u65e5\u672c' cannot be written in code page 1252, the ANSI code page of the prefix\n"},
};

class RegAddRefusedTest : public testing::TestWithParam<RefusedCase> {};

TEST_P(RegAddRefusedTest, NothingIsCreated) {
  const RefusedCase& c = GetParam();
  ToolPrefix prefix;
  std::vector<std::string> add{"reg", "add", Key};
  add.insert(add.end(), c.Options.begin(), c.Options.end());
  ProgramResult added = prefix.Run(add);
  EXPECT_EQ(added.ExitCode, 1);
  EXPECT_EQ(added.Out, "");
  EXPECT_EQ(added.Err, c.Err);
  // The key did not exist before, so finding it now would mean that it was created before the data
  // was checked.
  EXPECT_EQ(prefix.Run({"reg", "query", Key}).Err, "reg: Unable to find the specified registry key\n");
}

INSTANTIATE_TEST_SUITE_P(Cases, RegAddRefusedTest, testing::ValuesIn(RefusedCases),
                         [](const testing::TestParamInfo<RefusedCase>& info) { return info.param.Name; });

// Each row starts from a value 'sz' that holds "old" and tries to store "new".
struct OverwriteCase {
  const char* Name;
  // The whole of standard input; an empty string means that the input ends before any answer.
  std::string Input;
  int ExitCode;
  std::string Out;
  std::string Err;
  std::string Value;  // afterwards
};

// The line break is part of the text, so asking again simply repeats this string in the expected
// output.
const std::string Question = "The registry value 'sz' already exists. Do you want to overwrite it? (Yes|No)\n";

// An answer counts by its beginning and in either case: "Yes please" is a yes and "N" a no.
// "maybe" and the blank line are neither, so the third row from the start of that input is the
// first to be accepted and the question appears three times. A no is a regular outcome with exit
// code 0 and its message on stdout; input that ends without an answer is an error with exit code 1
// and its message on stderr. Both leave the old data.
const OverwriteCase OverwriteCases[] = {
    {"Yes", "y\n", 0, Question + Success, "", "new"},
    {"YesInWords", "Yes please\n", 0, Question + Success, "", "new"},
    {"No", "N\n", 0, Question + "reg: The registry operation was cancelled\n", "", "old"},
    {"AskedAgainUntilAnswered", "maybe\n\nyes\n", 0, Question + Question + Question + Success, "", "new"},
    {"NoAnswer", "", 1, Question,
     "reg: The registry operation was cancelled: no answer on standard input (/f does not ask)\n", "old"},
};

class RegAddOverwriteTest : public testing::TestWithParam<OverwriteCase> {};

TEST_P(RegAddOverwriteTest, AnswerOnStandardInputDecides) {
  const OverwriteCase& c = GetParam();
  ToolPrefix prefix;
  // Without a value already there, the second command would have nothing to ask about.
  prefix.MustRun({"reg", "add", Key, "/v", "sz", "/d", "old"});
  ProgramResult added = prefix.Run({"reg", "add", Key, "/v", "sz", "/d", "new"}, c.Input);
  EXPECT_EQ(added.ExitCode, c.ExitCode);
  EXPECT_EQ(added.Out, c.Out);
  EXPECT_EQ(added.Err, c.Err);
  // What is stored in the end is checked apart from the messages, so a "cancelled" that still
  // wrote the value would be caught.
  EXPECT_EQ(prefix.Run({"reg", "query", Key, "/v", "sz"}).Out, KeyHeading + "    sz    REG_SZ    " + c.Value + "\n\n");
}

INSTANTIATE_TEST_SUITE_P(Cases, RegAddOverwriteTest, testing::ValuesIn(OverwriteCases),
                         [](const testing::TestParamInfo<OverwriteCase>& info) { return info.param.Name; });

TEST(RegAddTest, ForceOverwritesWithoutAsking) {
  ToolPrefix prefix;
  prefix.MustRun({"reg", "add", Key, "/v", "dw", "/t", "REG_DWORD", "/d", "1"});
  // No /t is given, so the type falls back to REG_SZ: /f replaces the type along with the data.
  // The output must be the success line alone, without the question.
  ProgramResult added = prefix.Run({"reg", "add", Key, "/v", "dw", "/d", "text", "/f"});
  EXPECT_EQ(added.Out, Success);
  EXPECT_EQ(prefix.Run({"reg", "query", Key, "/v", "dw"}).Out, KeyHeading + "    dw    REG_SZ    text\n\n");
}

TEST(RegAddTest, KeyAloneCreatesThePathAndKeepsAnExistingDefault) {
  ToolPrefix prefix;
  // Neither the key nor its two levels below exist yet; one command creates the whole path.
  prefix.MustRun({"reg", "add", Key + "\\A\\B"});
  // A key with neither values nor subkeys yields just the blank line, which also shows that no
  // default value was made along with the key.
  EXPECT_EQ(prefix.Run({"reg", "query", Key + "\\A\\B"}).Out, "\n");
  prefix.MustRun({"reg", "add", Key, "/ve", "/d", "keep"});
  // Names no value at all, so even with /f the default value must not be reset to an empty string.
  ProgramResult again = prefix.Run({"reg", "add", Key, "/f"});
  EXPECT_EQ(again.Out, Success);
  EXPECT_EQ(prefix.Run({"reg", "query", Key, "/ve"}).Out, KeyHeading + "    (Default)    REG_SZ    keep\n\n");
}

TEST(RegAddTest, ClassesRootIsMachineSoftwareClasses) {
  ToolPrefix prefix;
  prefix.MustRun({"reg", "add", "hkcr\\.cvtest", "/ve", "/d", "cvfile"});
  // The line break in front and the bracket behind pin down the complete section heading, so a
  // longer path that merely contains this one does not match. The root is given in lower case
  // above, yet the key lands in its usual place.
  EXPECT_NE(prefix.Hive("system.reg").find("\n[Software\\\\Classes\\\\.cvtest] "), std::string::npos);
  EXPECT_EQ(prefix.Run({"reg", "query", "HKEY_LOCAL_MACHINE\\Software\\Classes\\.cvtest"}).Out,
            "\nHKEY_LOCAL_MACHINE\\Software\\Classes\\.cvtest\n    (Default)    REG_SZ    cvfile\n\n");
}

TEST(RegAddTest, CreatesAMissingPrefix) {
  TempDirectory root;
  std::string directory = root / "new";
  // The prefix directory does not exist yet. Unlike "reg query" and "reg delete", "reg add" makes
  // one.
  ProgramResult added = RunCvprefix({"reg", "add", Key, "/v", "x", "/d", "y"}, directory);
  EXPECT_EQ(added.ExitCode, 0) << added.Err;
  // The value itself belongs to user.reg, so a system.reg shows that a complete prefix was made
  // and not just the hive that was needed.
  EXPECT_TRUE(std::filesystem::exists(directory + "/system.reg"));
  EXPECT_EQ(RunCvprefix({"reg", "query", Key, "/v", "x"}, directory).Out, KeyHeading + "    x    REG_SZ    y\n\n");
}

}  // namespace
}  // namespace cvtest
