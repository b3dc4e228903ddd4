#include <gtest/gtest.h>

#include "win/prefix/CodePage.h"

namespace {

using win::prefix::CodePage;

TEST(CodePage, AnsiRoundTripsThroughUtf8AndUtf16) {
  const CodePage western(1252);
  EXPECT_EQ(western.AnsiToUtf8("caf\xE9 \x80"), "caf\xC3\xA9 \xE2\x82\xAC");  // é and € of code page 1252
  EXPECT_EQ(western.Utf8ToAnsi("caf\xC3\xA9 \xE2\x82\xAC"), "caf\xE9 \x80");
  EXPECT_EQ(western.AnsiToUtf16("\xE9"), u"\u00E9");
  EXPECT_EQ(western.Utf16ToAnsi(u"\u20AC"), "\x80");

  const CodePage japanese(932);
  const std::string nihon = "\x93\xFA\x96\x7B";  // 日本 in code page 932
  EXPECT_EQ(japanese.AnsiToUtf16(nihon), u"\u65E5\u672C");
  EXPECT_EQ(japanese.Utf16ToAnsi(u"\u65E5\u672C"), nihon);
}

TEST(CodePage, WhatTheCodePageCannotHoldBecomesAQuestionMark) {
  const CodePage western(1252);
  EXPECT_EQ(western.Utf16ToAnsi(u"a\u65E5b"), "a?b");
  EXPECT_EQ(western.Utf8ToAnsi("\xF0\x9F\x98\x80"), "?");  // one character outside the BMP, one '?'
  const CodePage ascii(20127);
  EXPECT_EQ(ascii.AnsiToUtf16("a\xE9"), u"a?");
}

TEST(CodePage, Utf8AndUtf16ConvertLosslessly) {
  EXPECT_EQ(CodePage::Utf8ToUtf16("\xF0\x9F\x98\x80"), u"\xD83D\xDE00");
  EXPECT_EQ(CodePage::Utf16ToUtf8(u"\xD83D\xDE00"), "\xF0\x9F\x98\x80");
  // Invalid UTF-8 bytes (a stray trail byte, an overlong form, a cut sequence) are dropped.
  EXPECT_EQ(CodePage::Utf8ToUtf16("a\x80" "b\xC0\xAF" "c\xE2\x82"), u"abc");
  // An unpaired surrogate becomes U+FFFD.
  EXPECT_EQ(CodePage::Utf16ToUtf8(u"x\xD800y"), "x\xEF\xBF\xBDy");
}

}  // namespace
