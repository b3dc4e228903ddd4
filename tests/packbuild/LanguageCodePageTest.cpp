/*
 * Checks the ANSI code page chosen for a table of Windows language identifiers.
 */
#include <gtest/gtest.h>

#include "packbuild/LanguageCodePage.h"

namespace {

TEST(LanguageCodePage, ByPrimaryLanguageAndForChineseAndSerbianBySublanguage) {
  struct Case {
    win::LANGID Language;
    win::UINT CodePage;
  };
  // 0x041A and 0x0C1A share their primary language, yet get 1250 and 1251; the last two rows
  // expect 0.
  const Case cases[] = {
      {0x0409, 1252}, {0x0807, 1252}, {0x0415, 1250}, {0x0419, 1251}, {0x0411, 932}, {0x0804, 936}, {0x1004, 936},
      {0x0404, 950},  {0x0C04, 950},  {0x041A, 1250}, {0x0C1A, 1251}, {0x0436, 0},   {0, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(packbuild::AnsiCodePageOfLanguage(c.Language), c.CodePage) << std::hex << c.Language;
}

}  // namespace
