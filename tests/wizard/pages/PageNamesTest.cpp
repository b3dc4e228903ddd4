/*
 * Checks which characters the page helpers reject in a name, from which position they search, and
 * how the host's code page affects the result.
 */
#include "wizard/pages/PageNames.h"

#include <gtest/gtest.h>

#include "sysops/StubHost.h"

namespace {

// The second argument is the zero-based index where the search begins: in "a:b" the colon sits at
// 1, so a search from 2 misses it.
TEST(PageNames, EveryForbiddenCharacterIsFoundAfterTheStart) {
  sysopstest::StubHostScope host;
  for (char c : std::string("/:*?\"<>|")) {
    EXPECT_TRUE(wizard::ContainsInvalidNameChar(std::string("ab") + c, 0)) << c;
    EXPECT_TRUE(wizard::ContainsInvalidNameChar(std::string("ab") + c, 2)) << c;
    EXPECT_FALSE(wizard::ContainsInvalidNameChar(std::string("a") + c + "b", 2)) << c;
  }
  // Starting at 2 skips the colon of the drive.
  EXPECT_FALSE(wizard::ContainsInvalidNameChar("C:\\Program Files\\App (x86) & more", 2));
  EXPECT_EQ(wizard::InvalidNameCharsText(), "/ : * ? \" < > |");
}

TEST(PageNames, ATrailByteIsNoCharacterOfItsOwn) {
  sysopstest::StubHostScope host;
  host->Acp = 932;
  const std::string withTrailBar = "\x83\x7C";  // a double-byte character whose trail byte is the code of "|"
  EXPECT_FALSE(wizard::ContainsInvalidNameChar("C:\\" + withTrailBar, 2));
  EXPECT_TRUE(wizard::ContainsInvalidNameChar("C:\\" + withTrailBar + "|", 2));
  // In code page 1252 the same two bytes are separate characters, so the bar counts.
  host->Acp = 1252;
  EXPECT_TRUE(wizard::ContainsInvalidNameChar("C:\\" + withTrailBar, 2));
}

}  // namespace
