// Code page tables and the UTF-8 helpers the reader and the viewers share.
#include "ui/richtext/AnsiCodePages.h"

#include <gtest/gtest.h>

namespace {

using namespace ui::richtext;

// Checks code page decoding and the UTF-8 helpers against fixed values. A ByteCase row names a
// code page, a byte and the character expected, which is ReplacementCharacter where the byte
// stands for none by itself. The UTF-8 tests write with AppendUtf8, which adds to a string, and
// read with NextUtf8, which moves an offset past what it has read.
struct ByteCase {
  win::UINT CodePage;
  unsigned char Byte;
  char32_t Expected;
};

TEST(DecodeAnsiByte, Tables) {
  // The unknown page 4242 decodes 0x80 as 1252 does. In 932 the byte 0x82 only begins a pair, so
  // alone it gives the replacement.
  const ByteCase cases[] = {
      {1252, 'A', 'A'},      {1252, 0x80, 0x20AC}, {1252, 0x81, ReplacementCharacter}, {1252, 0xE9, 0xE9},
      {1250, 0xB9, 0x0105},  {1251, 0xC0, 0x0410}, {1253, 0xC1, 0x0391},               {1257, 0xE0, 0x0105},
      {874, 0xA1, 0x0E01},   {437, 0x81, 0xFC},    {850, 0x9B, 0xF8},                   {10000, 0x8E, 0xE9},
      {4242, 0x80, 0x20AC},  {932, 0x41, 'A'},     {932, 0x82, ReplacementCharacter},
  };
  for (const ByteCase& c : cases)
    EXPECT_EQ(DecodeAnsiByte(c.CodePage, c.Byte), c.Expected) << c.CodePage << " byte " << int(c.Byte);
}

TEST(CodePageOfCharset, WindowsCharsets) {
  EXPECT_EQ(CodePageOfCharset(0), 0u);
  EXPECT_EQ(CodePageOfCharset(1), 0u);
  EXPECT_EQ(CodePageOfCharset(238), 1250u);
  EXPECT_EQ(CodePageOfCharset(204), 1251u);
  EXPECT_EQ(CodePageOfCharset(128), 932u);
  EXPECT_EQ(CodePageOfCharset(77), 10000u);
}

TEST(IsLeadByte, OnlyDoubleByteCodePages) {
  EXPECT_TRUE(IsLeadByte(932, 0x82));
  EXPECT_FALSE(IsLeadByte(932, 0xA0));  // half-width katakana stand alone
  EXPECT_TRUE(IsLeadByte(936, 0xA0));
  EXPECT_FALSE(IsLeadByte(1252, 0x82));
}

TEST(Utf8ToAnsi, EncodesWhatTheCodePageHolds) {
  EXPECT_EQ(Utf8ToAnsi(1252, "caf\u00e9 \u20ac"), "caf\xe9 \x80");
  EXPECT_EQ(Utf8ToAnsi(1251, "\u0410"), "\xc0");
  EXPECT_EQ(Utf8ToAnsi(1252, "\u0410\U0001f600"), "??");
  EXPECT_EQ(Utf8ToAnsi(1252, "\ufffd"), "?");
  EXPECT_EQ(Utf8ToAnsi(932, "a\u00e9"), "a?");
}

TEST(Utf8, RoundTripsEveryPlane) {
  // The values sit at the edges where the encoded length changes: 7F takes one byte, 80 and 7FF
  // two, 800 and FFFD three, 10000 and 10FFFF four.
  for (char32_t c : {U'\x7f', U'\x80', U'\x7ff', U'\x800', U'\xfffd', U'\x10000', U'\x10ffff'}) {
    std::string text;
    AppendUtf8(text, c);
    std::size_t at = 0;
    EXPECT_EQ(NextUtf8(text, at), c);
    EXPECT_EQ(at, text.size());
  }
}

TEST(Utf8, MalformedBytesDecodeAsReplacement) {
  // In order: a lone continuation byte, two overlong forms, a surrogate, a value above 10FFFF, a
  // sequence cut short and a byte that never occurs in UTF-8.
  const std::string cases[] = {"\x80", "\xc0\xaf", "\xe0\x80\xaf", "\xed\xa0\x80", "\xf4\x90\x80\x80", "\xe2\x82",
                               "\xff"};
  for (const std::string& text : cases) {
    std::size_t at = 0;
    EXPECT_EQ(NextUtf8(text, at), ReplacementCharacter) << testing::PrintToString(text);
    // The offset must move even on bad input, or a loop over the text would never end.
    EXPECT_GT(at, 0u);
  }
}

TEST(Utf8, AppendReplacesWhatIsNoCharacter) {
  std::string text;
  AppendUtf8(text, 0xD800);
  AppendUtf8(text, 0x110000);
  EXPECT_EQ(text, "\ufffd\ufffd");
}

}  // namespace
