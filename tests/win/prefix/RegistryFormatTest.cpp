// The registry file format: Wine's own output must come back byte for byte,
// values must take the form Wine would give them, times and implied keys
// must load as Wine loads them, and every kind of damage must be reported
// with the file and the line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "win/prefix/RegistryError.h"
#include "win/prefix/RegistryKey.h"
#include "win/prefix/RegistryReader.h"
#include "win/prefix/RegistryWriter.h"

namespace {

using namespace win;
using namespace win::prefix;

// A fixed load time makes the output predictable for keys that carry no time of their own. In the
// files it appears as 1797592061 seconds and #time=1dd8ee000000000.
constexpr RegistryTime LoadTime = 0x1dd8ee000000000ull;
// The label is handed over already escaped, with two backslashes, and the writer copies it into
// the comment line as it is.
const std::string MachineLabel = "REGISTRY\\\\Machine";
const std::string Header = "WINE REGISTRY Version 2\n;; All keys relative to REGISTRY\\\\Machine\n\n#arch=win64\n";

// The text comes from memory; the path serves just to name the file in error messages. nullopt
// means that no particular architecture is demanded.
void Load(const std::string& text, RegistryKey& root) {
  ReadRegistryFile(text, root, RegistryFileOptions{"/prefix/system.reg", LoadTime, std::nullopt});
}

// Reads into a fresh tree and writes that tree out again, so the result shows what the reader kept
// in the form the writer prefers. The architecture is win64 whatever the text says.
std::string RoundTrip(const std::string& text) {
  RegistryKey root(u"Machine");
  Load(text, root);
  return WriteRegistryFile(root, MachineLabel, "win64");
}

// Gives the low byte first, as registry strings are stored: U+20AC becomes ac, 20. No terminator
// is added, so callers spell out every NUL they want in the data.
std::vector<BYTE> Utf16(std::u16string_view text) {
  std::vector<BYTE> bytes;
  for (char16_t unit : text) {
    bytes.push_back(static_cast<BYTE>(unit & 0xFF));
    bytes.push_back(static_cast<BYTE>(unit >> 8));
  }
  return bytes;
}

// Every form and escape observed in files Wine wrote, sorted as Wine sorts.
const std::string WineFile = R"reg(
WINE REGISTRY Version 2
;; All keys relative to REGISTRY\\Machine

#arch=win64

[Control Panel\\International\\\xd83c\xdf0e\xd83c\xdf0f\xd83c\xdf0d] 1797592232
#time=1dd8ee065a35492

[Software\\Wine\\Ports] 1797593884
#time=1dd8ee43e4e8692

[Software\\Wow6432Node\\Policies] 1797592231
#time=1dd8ee0650abe12
#link
"SymbolicLinkValue"=hex(6):5c,00,52,00,65,00,67,00,69,00,73,00,74,00,72,00,79,\
  00,5c,00,4d,00,61,00,63,00,68,00,69,00,6e,00,65,00,5c,00,53,00,6f,00,66,00,\
  74,00,77,00,61,00,72,00,65,00,5c,00,50,00,6f,00,6c,00,69,00,63,00,69,00,65,\
  00,73,00

[Software\\WpClass] 1797592240
#time=1dd8ee06a680892
#class="my \"class\""
@="with class"

[Software\\WpKeys\\_u] 1797592250
#time=1dd8ee0705de992

[Software\\WpKeys\\a\\child] 1797592250
#time=1dd8ee0705de992

[Software\\WpKeys\\b] 1797592250
#time=1dd8ee0705de992

[Software\\WpKeys\\B2] 1797592250
#time=1dd8ee0705de992

[Software\\WpKeys\\Br\]ack\[et] 1797592250
#time=1dd8ee0705de992

[Software\\WpKeys\\Caf\xe9\x65e5] 1797592250
#time=1dd8ee0705de992

[Software\\WpKeys\\MixedCase] 1797592250
#time=1dd8ee0705de992

[Software\\WpOrder] 1797592260
#time=1dd8ee07653ca92
"1"="x"
"["="x"
"^"="x"
"_"="x"
"`"="x"
"A"="x"
"Z"="x"
"{"="x"
"\xe9"="x"
"\x3a9"="x"

[Software\\WpValues] 1797592270
#time=1dd8ee07c49ab92
@="default!"
"bin0"=hex:
"bin22"=hex:00,01,02,03,04,05,06,07,08,09,0a,0b,0c,0d,0e,0f,10,11,12,13,14,15
"bin23"=hex:00,01,02,03,04,05,06,07,08,09,0a,0b,0c,0d,0e,0f,10,11,12,13,14,15,\
  16
"bin60"=hex:00,01,02,03,04,05,06,07,08,09,0a,0b,0c,0d,0e,0f,10,11,12,13,14,15,\
  16,17,18,19,1a,1b,1c,1d,1e,1f,20,21,22,23,24,25,26,27,28,29,2a,2b,2c,2d,2e,\
  2f,30,31,32,33,34,35,36,37,38,39,3a,3b
"ctl"="\1c\37d"
"ctl2"="x\0011"
"dw"=dword:12345678
"dw3"=hex(4):01,02,03
"eacute1"="\x00e91"
"eg"="\xe9g"
"euro5"="\x20ac5"
"expand"=str(2):"%SystemRoot%\\x"
"h100000"=hex(100000):01
"h5"=hex(5):01,00,00,00
"h8"=hex(8):00
"hffff"=hex(ffff):02
"MMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMM"=hex:00,\
  01
"multi"=str(7):"one\0two\0three\0"
"multi_empty_middle"=str(7):"a\0\0b\0"
"multi_one_nul"=str(7):""
"multi_two_nul"=str(7):"\0"
"multi_zero"=hex(7):
"name with \"quote\" and \\ bs"="x"
"none"=hex(0):61,00,62,00,63,00,00,00
"nul_inside"="a\0b"
"qw"=hex(b):f0,de,bc,9a,78,56,34,12
"smile"="\xd83d\xde00"
"sz_bs"="C:\\dir\\file"
"sz_escapes"="\a\b\t\n\v\f\r\e"
"sz_noterm"=hex(1):61,00,62,00
"sz_odd"=hex(1):61,00,62
"sz_plain"="hello world ~!@#$%^&*()[]{};:,./<>?"
"sz_quote"="say \"hi\""
"sz_zero"=hex(1):
"\x65e5\x672c"=str(2):"\x65e5\x672c"
)reg";

TEST(RegistryFormat, WineOutputComesBackByteForByte) {
  // Drops the line break that follows the opening of the raw string; a file has to begin with its
  // signature line.
  std::string wine = WineFile.substr(1);
  EXPECT_EQ(RoundTrip(wine), wine);
}

TEST(RegistryFormat, ReadsEscapesIntoTheUnitsWineStores) {
  RegistryKey root(u"Machine");
  Load(WineFile.substr(1), root);
  // Software has no section of its own in the text and exists because its subkeys imply it. The
  // lower-case "wpvalues" also checks that the lookup ignores case.
  const RegistryKey* values = root.FindSubkey(u"Software")->FindSubkey(u"wpvalues");
  ASSERT_NE(values, nullptr);
  struct Case {
    std::u16string Name;
    DWORD Type;
    std::vector<BYTE> Data;
  };
  // The lengths are given because a u16string built from a plain literal would end at the first
  // NUL. Quoted text gains one terminator on reading, so "multi" has 15 units, two of them closing
  // NULs. An escape takes a limited number of digits: \x20ac5 is the euro sign and a 5, \0011 is
  // character 1 and a 1.
  const Case cases[] = {
      {u"euro5", 1, Utf16(std::u16string(u"\u20ac5\0", 3))},
      {u"eacute1", 1, Utf16(std::u16string(u"\u00e91\0", 3))},
      {u"ctl2", 1, Utf16(std::u16string(u"x\0011\0", 4))},
      {u"nul_inside", 1, Utf16(std::u16string(u"a\0b\0", 4))},
      {u"smile", 1, Utf16(std::u16string(u"\xd83d\xde00\0", 3))},
      {u"sz_escapes", 1, Utf16(std::u16string(u"\a\b\t\n\v\f\r\x1b\0", 9))},
      {u"multi", 7, Utf16(std::u16string(u"one\0two\0three\0\0", 15))},
      {u"multi_one_nul", 7, Utf16(std::u16string(u"\0", 1))},
      {u"dw", 4, {0x78, 0x56, 0x34, 0x12}},
      {u"sz_odd", 1, {0x61, 0x00, 0x62}},
      {u"h100000", 0x100000, {0x01}},
      {u"NAME WITH \"QUOTE\" AND \\ BS", 1, Utf16(std::u16string(u"x\0", 2))},
  };
  for (const Case& c : cases) {
    const RegistryValue* value = values->FindValue(c.Name);
    ASSERT_NE(value, nullptr) << std::string(c.Name.begin(), c.Name.end());
    EXPECT_EQ(value->Type, c.Type) << std::string(c.Name.begin(), c.Name.end());
    EXPECT_EQ(value->Data, c.Data) << std::string(c.Name.begin(), c.Name.end());
  }
  const RegistryKey* policies = root.FindSubkey(u"Software")->FindSubkey(u"Wow6432Node")->FindSubkey(u"Policies");
  // The "#link" line sets the flag; the target is an ordinary value of type 6.
  EXPECT_TRUE(policies->IsLink);
  EXPECT_EQ(root.FindSubkey(u"Software")->FindSubkey(u"WpClass")->Class, u"my \"class\"");
  // In the file the brackets of this name are escaped. The reader must not take the escaped one
  // for the end of the section name.
  EXPECT_NE(root.FindSubkey(u"Software")->FindSubkey(u"WpKeys")->FindSubkey(u"Br]ack[et"), nullptr);
}

// What Wine writes for a value of each type and data, the name being "v".
TEST(RegistryFormat, ChoosesTheFormByTheData) {
  // Line is the value line expected in the file, without its line break.
  struct Case {
    DWORD Type;
    std::vector<BYTE> Data;
    std::string Line;
  };
  // Types 1, 2 and 7 are written as text if the data is whole UTF-16 units ending in NUL, and that
  // one NUL is left out; "ab" without it becomes hex(1). A dword needs exactly 4 bytes. Escapes
  // are kept short unless the next character could be read as a digit of them: é before F becomes
  // \x00e9, but \xe9 before another escape. Some literals are split, since a C++ \x escape would
  // swallow a following hex digit such as b.
  const Case cases[] = {
      {1, Utf16(std::u16string(u"a\x7f" u"b\0", 4)), "\"v\"=\"a\x7f" "b\""},
      {1, Utf16(std::u16string(u"caf\u00e9\0", 5)), "\"v\"=\"caf\\xe9\""},
      {1, Utf16(std::u16string(u"\x01" u"c\x1f" u"d\0", 5)), "\"v\"=\"\\1c\\37d\""},
      {1, Utf16(std::u16string(u"x\x07" u"7\0", 4)), "\"v\"=\"x\\a7\""},
      {1, Utf16(std::u16string(u"\u00e9F\0", 3)), "\"v\"=\"\\x00e9F\""},
      {1, Utf16(std::u16string(u"\u00e9\u00e9\0", 3)), "\"v\"=\"\\xe9\\xe9\""},
      {1, Utf16(std::u16string(u"ab\0\0", 4)), "\"v\"=\"ab\\0\""},
      {1, Utf16(std::u16string(u"ab\0", 3)), "\"v\"=\"ab\""},
      {1, Utf16(std::u16string(u"ab", 2)), "\"v\"=hex(1):61,00,62,00"},
      {2, Utf16(std::u16string(u"", 0)), "\"v\"=hex(2):"},
      {2, Utf16(std::u16string(u"\0", 1)), "\"v\"=str(2):\"\""},
      {7, Utf16(std::u16string(u"a\0\0b\0\0", 6)), "\"v\"=str(7):\"a\\0\\0b\\0\""},
      {7, Utf16(std::u16string(u"\0\0", 2)), "\"v\"=str(7):\"\\0\""},
      {7, {0x61, 0x00, 0x00}, "\"v\"=hex(7):61,00,00"},
      {4, {1, 0, 0, 0}, "\"v\"=dword:00000001"},
      {4, {1, 2, 3, 4, 5}, "\"v\"=hex(4):01,02,03,04,05"},
      {4, {}, "\"v\"=hex(4):"},
      {3, {0xAB}, "\"v\"=hex:ab"},
      {11, {1, 2, 3, 4, 5, 6, 7, 8}, "\"v\"=hex(b):01,02,03,04,05,06,07,08"},
      {0x10, {}, "\"v\"=hex(10):"},
      {6, Utf16(u"\\R"), "\"v\"=hex(6):5c,00,52,00"},
  };
  for (const Case& c : cases) {
    RegistryKey root(u"Machine");
    RegistryKey& key = root.AddSubkey(u"K");
    // Set by hand so that the section line and #time of the expected file are known.
    key.Time = LoadTime;
    key.SetValue(u"v", c.Type, c.Data);
    std::string file = WriteRegistryFile(root, MachineLabel, "win64");
    std::string expected = Header + "\n[K] 1797592061\n#time=1dd8ee000000000\n" + c.Line + "\n";
    EXPECT_EQ(file, expected) << c.Line;
    // And the line reads back into the same data.
    RegistryKey reread(u"Machine");
    // The form chosen must not lose anything: type and bytes have to come back alike, including
    // odd lengths and missing terminators.
    Load(file, reread);
    const RegistryValue* value = reread.FindSubkey(u"K")->FindValue(u"v");
    ASSERT_NE(value, nullptr) << c.Line;
    EXPECT_EQ(value->Type, c.Type) << c.Line;
    EXPECT_EQ(value->Data, c.Data) << c.Line;
  }
}

// Wine breaks hex data after the comma once a line exceeds 76 characters,
// counting the escaped name, and always keeps one byte on the first line.
TEST(RegistryFormat, WrapsHexDataAsWineDoes) {
  // Returns the length of each physical line of the one value written, counting a closing
  // backslash but not the line break.
  auto lineLengths = [](const std::u16string& name, std::size_t bytes) {
    RegistryKey root(u"Machine");
    RegistryKey& key = root.AddSubkey(u"K");
    key.Time = LoadTime;
    key.SetValue(name, 3, std::vector<BYTE>(bytes, 0x16));
    std::string file = WriteRegistryFile(root, MachineLabel, "win64");
    // The value starts on the line after #time, the last line before it in the section.
    std::string value = file.substr(file.find('\n', file.find("#time=")) + 1);
    std::vector<std::size_t> lengths;
    for (std::size_t start = 0, end; (end = value.find('\n', start)) != std::string::npos; start = end + 1)
      lengths.push_back(end - start);
    return lengths;
  };
  // The start "bin22"=hex: takes 12 characters, and 22 bytes with 21 commas take 65, which makes
  // 77. That is over 76, but the last byte has no comma after it and so no place to break.
  EXPECT_EQ(lineLengths(u"bin22", 22), (std::vector<std::size_t>{77}));
  // After 22 bytes with their commas the line has 78 characters, so a backslash makes it 79. The
  // last byte follows two spaces of indent, which gives 4.
  EXPECT_EQ(lineLengths(u"bin23", 23), (std::vector<std::size_t>{79, 4}));
  // A continuation line holds 25 bytes: 2 for the indent and 75 for the bytes with commas make 77,
  // and the backslash 78. The three bytes left take 2 + 8 = 10.
  EXPECT_EQ(lineLengths(u"bin75", 22 + 25 + 25 + 3), (std::vector<std::size_t>{79, 78, 78, 10}));
  // The name with its quotes and =hex: already takes 77 characters. One byte still goes on this
  // line: 77 + 3 for the byte and comma + 1 for the backslash = 81.
  EXPECT_EQ(lineLengths(std::u16string(70, u'M'), 2), (std::vector<std::size_t>{81, 4}));
  // An escaped name counts with its escapes: "\x20ac" is six characters.
  EXPECT_EQ(lineLengths(std::u16string(11, u'\u20ac'), 2), (std::vector<std::size_t>{78}));
  // The start takes 68 + 5 = 73 characters, and the first byte with its comma brings it to exactly
  // 76, which does not break yet. The second reaches 79, so the break comes there and the
  // backslash makes 80.
  EXPECT_EQ(lineLengths(std::u16string(11, u'\u20ac'), 3), (std::vector<std::size_t>{80, 4}));
}

TEST(RegistryFormat, SortsKeysAndValuesByLowerCasedUnits) {
  // The underscore (5f) lies between the upper-case letters (41 to 5a) and the lower-case ones (61
  // to 7a). Comparing lower-cased names puts _iso before ANSI and "_" before "A"; comparing them
  // as spelled would do the opposite. The input is out of order on purpose: the reader accepts any
  // order and the writer sorts.
  std::string unsorted = Header +
                         "\n[Z] 1797592061\n#time=1dd8ee000000000\n\"b\"=\"2\"\n\"\\x3a9\"=\"x\"\n\"A\"=\"1\"\n"
                         "\"_\"=\"u\"\n"
                         "\n[\\xe9] 1797592061\n#time=1dd8ee000000000\n"
                         "\n[_iso-2022-jp$SIO] 1797592061\n#time=1dd8ee000000000\n"
                         "\n[ANSI_X3.4-1968] 1797592061\n#time=1dd8ee000000000\n";
  std::string sorted = Header +
                       "\n[_iso-2022-jp$SIO] 1797592061\n#time=1dd8ee000000000\n"
                       "\n[ANSI_X3.4-1968] 1797592061\n#time=1dd8ee000000000\n"
                       "\n[Z] 1797592061\n#time=1dd8ee000000000\n\"_\"=\"u\"\n\"A\"=\"1\"\n\"b\"=\"2\"\n"
                       "\"\\x3a9\"=\"x\"\n"
                       "\n[\\xe9] 1797592061\n#time=1dd8ee000000000\n";
  EXPECT_EQ(RoundTrip(unsorted), sorted);
}

TEST(RegistryFormat, MatchesNamesCaseInsensitivelyBeyondAscii) {
  RegistryKey root(u"Machine");
  // The last two letters are É and Ω. Looking them up as é and ω needs case mapping for Unicode,
  // not just for A to Z.
  RegistryKey& key = root.AddSubkey(u"MixedCase\u00c9\u03a9");
  key.SetValue(u"Val", 4, {1, 0, 0, 0});
  // The same value under another spelling: the data is replaced, but the name keeps the spelling
  // it was first given.
  key.SetValue(u"VAL", 4, {2, 0, 0, 0});
  EXPECT_EQ(root.FindSubkey(u"mixedcase\u00e9\u03c9"), &key);
  ASSERT_EQ(key.Values().size(), 1u);
  EXPECT_EQ(key.Values()[0].Name, u"Val");
  EXPECT_EQ(key.Values()[0].Data, (std::vector<BYTE>{2, 0, 0, 0}));
}

TEST(RegistryFormat, EmptyHiveIsTheHeaderAndTheRootKey) {
  RegistryKey root(u"Machine");
  root.Time = LoadTime;
  EXPECT_EQ(WriteRegistryFile(root, MachineLabel, "win64"), Header + "\n[] 1797592061\n#time=1dd8ee000000000\n");
  // The header alone gives no time for the root key, so the load time is used.
  EXPECT_EQ(RoundTrip(Header), Header.substr(0) + "\n[] 1797592061\n#time=1dd8ee000000000\n");
}

TEST(RegistryFormat, KeysWithOnlySubkeysAreImpliedAndTakeTheFirstChildsTime) {
  // B comes first and implies A, which takes its time of ...001. The later [A] section does not
  // change that, although it has a time of its own. The seconds agree with #time here as well: C
  // is 100000000 hex units, or about 429 seconds, after B, hence 1797592490 after 1797592061.
  std::string text = Header +
                     "\n[A\\\\B] 1797592061\n#time=1dd8ee000000001\n"
                     "\n[A\\\\C] 1797592490\n#time=1dd8ee100000000\n"
                     "\n[A] 1797592999\n#time=1dd8ee200000000\n";
  RegistryKey root(u"Machine");
  Load(text, root);
  EXPECT_EQ(root.FindSubkey(u"A")->Time, 0x1dd8ee000000001ull);
  // A still has no values, so it is not written.
  EXPECT_EQ(RoundTrip(text), Header +
                                 "\n[A\\\\B] 1797592061\n#time=1dd8ee000000001\n"
                                 "\n[A\\\\C] 1797592490\n#time=1dd8ee100000000\n");
}

TEST(RegistryFormat, TakesTheTimeFromTimeThenSecondsThenTheLoad) {
  struct Case {
    std::string Section;
    RegistryTime Expected;
  };
  // A nonzero #time wins even if it contradicts the seconds, as 1234 does. A zero or missing #time
  // gives way to the seconds: 1700000000 becomes 133444736000000000. A section with neither gets
  // the load time.
  const Case cases[] = {
      {"[K] 1700000000\n#time=1d8f0c0d0c0d0c0\n", 0x1d8f0c0d0c0d0c0ull},
      {"[K] 1700000000\n", 1700000000ull * 10000000 + 116444736000000000ull},
      {"[K] 1700000000\n#time=0\n", 1700000000ull * 10000000 + 116444736000000000ull},
      {"[K]\n", LoadTime},
      {"[K] 1\n#time=1234\n", 0x1234},
  };
  for (const Case& c : cases) {
    RegistryKey root(u"Machine");
    Load(Header + c.Section, root);
    EXPECT_EQ(root.FindSubkey(u"K")->Time, c.Expected) << c.Section;
  }
  // The writer prints the high 32 bits unpadded and the low 32 bits with eight digits, so 1234
  // comes out as 0 followed by 00001234.
  EXPECT_NE(RoundTrip(Header + "[K] 1\n#time=1234\n").find("#time=000001234\n"), std::string::npos);
}

TEST(RegistryFormat, AcceptsWhatWinesLoaderAcceptsInHandWrittenFiles) {
  struct Case {
    std::string Input;
    std::string Output;
  };
  // The output shows what each loose form means. Line ends may be CR LF, blanks may surround the
  // equals sign and follow the commas of hex data, and a dword may have fewer than eight digits.
  // UTF-8 becomes UTF-16, with a surrogate pair for the emoji. Octal escapes take up to three
  // digits, so \1011 is A and 1. Hex data that forms a terminated string is written back as text,
  // an empty name is the default value, and of two equal names the later data counts.
  const Case cases[] = {
      {"[K] 0\r\n#time=1dd8ee000000000\r\n\"a\"=\"b\"\r\n", "\"a\"=\"b\""},
      {"[K]\n\"d\"=dword:DEADBEEF\n", "\"d\"=dword:deadbeef"},
      {"[K]\n\"d\"=dword:1\n", "\"d\"=dword:00000001"},
      {"[K]\n\"h\"=hex:AA, BB,cc\n", "\"h\"=hex:aa,bb,cc"},
      {"[K]\n\"h\"=hex:aa,\\\n    bb,\\\n  cc\n", "\"h\"=hex:aa,bb,cc"},
      {"[K]\n\"h\"=hex(1):61,00,62,00,00,00\n", "\"h\"=\"ab\""},
      {"[K]\n\"u\"=\"caf\xc3\xa9 \xf0\x9f\x98\x80\"\n", "\"u\"=\"caf\\xe9 \\xd83d\\xde00\""},
      {"[K]\n\"x\"=\"\\x20ac5\\x00e91\\101\\1011\"\n", "\"x\"=\"\\x20ac5\\x00e91AA1\""},
      {"[K]\n\"s\"=str:\"plain\"\n", "\"s\"=\"plain\""},
      {"[K]\n\"v\" = \"spaced\"\n", "\"v\"=\"spaced\""},
      {"[K]\n\"\"=\"default\"\n", "@=\"default\""},
      {"[K]\n\"a\"=\"1\"\n\"A\"=\"2\"\n", "\"a\"=\"2\""},
      {"[K]\n; a comment\n  \t\n\"a\"=\"b\"\n", "\"a\"=\"b\""},
  };
  for (const Case& c : cases) {
    std::string file = RoundTrip(Header + c.Input);
    std::size_t start = file.find("#time=");
    ASSERT_NE(start, std::string::npos) << c.Input;
    // Each input has one key with one value, so all that follows the #time line is the value line
    // to compare.
    start = file.find('\n', start) + 1;
    EXPECT_EQ(file.substr(start), c.Output + "\n") << c.Input;
  }
}

TEST(RegistryFormat, WritesTheArchitectureAndLabelGiven) {
  RegistryKey root(u"S-1-5-21-0-0-0-1000");
  root.Time = LoadTime;
  EXPECT_EQ(WriteRegistryFile(root, "REGISTRY\\\\User\\\\S-1-5-21-0-0-0-1000", "win32"),
            "WINE REGISTRY Version 2\n;; All keys relative to REGISTRY\\\\User\\\\S-1-5-21-0-0-0-1000\n\n"
            "#arch=win32\n\n[] 1797592061\n#time=1dd8ee000000000\n");
  RegistryKey reread(u"S-1-5-21-0-0-0-1000");
  // The result is the architecture found in the file. The header names Machine while the root is a
  // user key; this is accepted, because the label stands in a comment line.
  EXPECT_EQ(ReadRegistryFile(Header, reread, RegistryFileOptions{"user.reg", LoadTime, std::nullopt}), "win64");
}

TEST(RegistryFormat, ReportsDamageWithTheFileAndTheLine) {
  struct Case {
    std::string Text;
    std::string Message;
  };
  const std::string k = Header + "\n[K] 1\n";  // the key's line is 6
  const Case cases[] = {
      {"", "line 1: not a Wine registry file"},
      {"WINE REGISTRY Version 1\n", "line 1: not a Wine registry file"},
      {"\xef\xbb\xbfWINE REGISTRY Version 2\n", "line 1: not a Wine registry file"},
      {k + "this is garbage\n", "line 7: unrecognized input 'this is garbage'"},
      {Header + "\"a\"=\"b\"\n", "line 5: value outside of a key"},
      {k + "[abc\n", "line 7: missing closing ]"},
      {k + "[abc] 12x\n", "line 7: malformed key"},
      {k + "[abc] 99999999999\n", "line 7: malformed key time"},
      {k + "[a\\\\\\\\b]\n", "line 7: empty key name"},
      {k + "[a\\\\]\n", "line 7: empty key name"},
      {k + "\"a\"=\"\\q\"\n", "line 7: bad escape '\\q'"},
      {k + "\"a\"=\"\\x\"\n", "line 7: bad escape '\\x'"},
      {k + "\"a\"=\"abc\n", "line 7: missing closing \""},
      {k + "\"a\"=\"abc\\\"\n", "line 7: missing closing"},
      {k + "\"a\"=\"x\" trailing\n", "line 7: malformed value"},
      {k + "\"a\"=\"\xff\"\n", "line 7: invalid UTF-8"},
      {k + "\"a\"=\"\xc3\"\n", "line 7: invalid UTF-8"},
      {k + "\"a\"=\"\xed\xa0\x80\"\n", "line 7: invalid UTF-8"},
      {k + "\"a\"=\"\xc0\xaf\"\n", "line 7: invalid UTF-8"},
      {k + "\"a\"\n", "line 7: malformed value name"},
      {k + "\"a\"=str(1):\"typed\"\n", "line 7: malformed value"},
      {k + "\"a\"=str(b):\"zz\"\n", "line 7: malformed value"},
      {k + "\"a\"=dword:123456789\n", "line 7: malformed value"},
      {k + "\"a\"=dword:\n", "line 7: malformed value"},
      {k + "\"a\"=dword:zz\n", "line 7: malformed value"},
      {k + "\"a\"=dword:12 34\n", "line 7: malformed value"},
      {k + "\"a\"=hex:1g\n", "line 7: malformed hex data"},
      {k + "\"a\"=hex:abc\n", "line 7: malformed hex data"},
      {k + "\"a\"=hex:aa,,bb\n", "line 7: malformed hex data"},
      {k + "\"a\"=hex:aa bb\n", "line 7: malformed hex data"},
      {k + "\"a\"=hex(zz):00\n", "line 7: malformed value"},
      {k + "\"a\"=hex(1)00\n", "line 7: malformed value"},
      {k + "\"a\"=hex:00,\\\n  01,\\\n  zz\n", "line 9: malformed hex data"},
      {k + "\"a\"=hex:00,\\\n", "line 7: hex data continues past the end of the file"},
      {k + "\"a\"=bogus\n", "line 7: malformed value"},
      {k + "#time=xyz\n", "line 7: malformed key time"},
      {k + "#time=11112222333344445\n", "line 7: malformed key time"},
      {k + "#class=abc\n", "line 7: unknown option"},
      {k + "#class=\"abc\n", "line 7: missing closing \""},
      {k + "#linked\n", "line 7: unknown option"},
      {k + "#bogus=1\n", "line 7: unknown option"},
      {"WINE REGISTRY Version 2\n#arch=win16\n", "line 2: unknown architecture"},
      {"WINE REGISTRY Version 2\n#arch=win64\n#arch=win32\n", "line 3: mismatched architecture"},
      {"WINE REGISTRY Version 2\n#foo=bar\n", "line 2: unknown option"},
      {k + std::string("\"a\"=\"b\0c\"\n", 10), "line 7: NUL byte"},
  };
  for (const Case& c : cases) {
    // A root for each case, so that keys read before one error cannot influence the next case.
    RegistryKey root(u"Machine");
    try {
      Load(c.Text, root);
      ADD_FAILURE() << "no error for: " << c.Text;
    } catch (const ERegistryError& error) {
      // Searching for the text rather than comparing it lets the table leave out the end of a
      // message, such as the offending input. The path and the line number must match in full.
      EXPECT_NE(std::string(error.what()).find("/prefix/system.reg, " + c.Message), std::string::npos)
          << error.what();
    }
  }
}

TEST(RegistryFormat, RefusesAFileOfAnotherArchitecture) {
  RegistryKey root(u"S-1-5-21-0-0-0-1000");
  try {
    ReadRegistryFile("WINE REGISTRY Version 2\n\n#arch=win32\n", root,
                     RegistryFileOptions{"/prefix/user.reg", LoadTime, std::string("win64")});
    ADD_FAILURE() << "a win32 user.reg was read into a win64 prefix";
  } catch (const ERegistryError& error) {
    EXPECT_EQ(std::string(error.what()),
              "/prefix/user.reg, line 3: mismatched architecture '#arch=win32': the prefix is win64");
  }
}

}  // namespace
