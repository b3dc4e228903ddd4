// ANSI text in and out of Qt, in the code page the widgetset was given.
#include "ui/qt/QtText.h"

#include <gtest/gtest.h>

namespace {

class QtTextTest : public ::testing::Test {
 protected:
  void TearDown() override { ui::SetQtAnsiCodePage(1252); }
};

TEST_F(QtTextTest, CodePage1252UsesItsOwnUpperHalf) {
  struct Case {
    std::string ansi;
    const char* utf8;
  };
  const Case cases[] = {
      {"plain", "plain"},
      {"\x80", "\xE2\x82\xAC"},           // euro sign, not a C1 control
      {"\x93quoted\x94", "\xE2\x80\x9Cquoted\xE2\x80\x9D"},
      {"caf\xE9", "caf\xC3\xA9"},
      {"", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ui::QStringFromAnsi(c.ansi), QString::fromUtf8(c.utf8)) << c.utf8;
    EXPECT_EQ(ui::AnsiFromQString(QString::fromUtf8(c.utf8)), c.ansi) << c.utf8;
  }
}

TEST_F(QtTextTest, CharactersOutsideTheCodePageBecomeQuestionMarks) {
  EXPECT_EQ(ui::AnsiFromQString(QString::fromUtf8("a\xE6\x97\xA5" "b\xF0\x9F\x98\x80" "c")), "a?b?c");
  // The substitute byte itself is a character of the code page and survives.
  EXPECT_EQ(ui::AnsiFromQString(QString(QChar(0x1A))), std::string(1, '\x1A'));
}

TEST_F(QtTextTest, OtherCodePagesConvertByTheirOwnTables) {
  ui::SetQtAnsiCodePage(1251);
  EXPECT_EQ(ui::QStringFromAnsi("\xC0\xE1"), QString::fromUtf8("\xD0\x90\xD0\xB1"));
  EXPECT_EQ(ui::AnsiFromQString(QString::fromUtf8("\xD0\x90\xC3\xA9")), "\xC0?");
  ui::SetQtAnsiCodePage(932);
  EXPECT_EQ(ui::QStringFromAnsi("\x93\xFA"), QString::fromUtf8("\xE6\x97\xA5"));
  EXPECT_EQ(ui::AnsiFromQString(QString::fromUtf8("\xE6\x97\xA5")), "\x93\xFA");
}

}  // namespace
