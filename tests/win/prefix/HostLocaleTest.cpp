/*
 * Checks how a host locale name becomes a Windows language and ANSI code page: the encoding suffix
 * does not choose the code page (ja_JP.eucJP gives 932), a bare pt gets a region, and C, empty or
 * unknown names fall back to 0x0409 with 1252.
 */
#include <gtest/gtest.h>

#include "win/prefix/HostLocale.h"

namespace {

TEST(HostLocale, LocaleNamesGiveTheWindowsLanguageAndCodePage) {
  const struct {
    const char* Name;
    win::LANGID Language;
    win::UINT AnsiCodePage;
  } cases[] = {
      {"de_CH.UTF-8", 0x0807, 1252}, {"de_DE@euro", 0x0407, 1252}, {"pt", 0x0416, 1252},
      {"ja_JP.eucJP", 0x0411, 932},  {"ru_UA.UTF-8", 0x0419, 1251}, {"pl_PL", 0x0415, 1250},
      {"zh_TW.Big5", 0x0404, 950},   {"C", 0x0409, 1252},           {"POSIX", 0x0409, 1252},
      {"", 0x0409, 1252},            {"xx_YY", 0x0409, 1252},
  };
  for (const auto& c : cases) {
    win::prefix::LocaleInfo info = win::prefix::LocaleInfoOf(c.Name);
    EXPECT_EQ(info.Language, c.Language) << c.Name;
    EXPECT_EQ(info.AnsiCodePage, c.AnsiCodePage) << c.Name;
  }
}

}  // namespace
