// FindFirstFile masks as Windows matches them: the DOS rules for `*.*`, `*.`
// and `?` are where a naive glob goes wrong.
#include <gtest/gtest.h>

#include "win/prefix/Wildcard.h"

namespace {

using win::prefix::Wildcard;

struct MaskCase {
  const char16_t* Mask;
  const char16_t* Name;
  bool Matches;
};

TEST(Wildcard, MatchesAsWindowsDoes) {
  const MaskCase cases[] = {
      {u"*", u"readme", true},
      {u"*", u"a.b.c", true},
      {u"*.*", u"readme", true},  // also names without a dot
      {u"*.*", u"setup.exe", true},
      {u"*.*", u".profile", true},
      {u"*.", u"readme", true},  // only names without a dot
      {u"*.", u"setup.exe", false},
      {u"*.txt", u"notes.txt", true},
      {u"*.txt", u"NOTES.TXT", true},
      {u"*.txt", u"notes.txt.bak", false},
      {u"*.txt", u"archive.tar.txt", true},
      {u"*.txt", u"txt", false},
      {u"a?.txt", u"ab.txt", true},
      {u"a?.txt", u"a.txt", true},  // a `?` before a dot may match nothing
      {u"a?.txt", u"abc.txt", false},
      {u"file?", u"file", true},
      {u"file?", u"file1", true},
      {u"file?", u"file12", false},
      {u"?", u"ab", false},
      {u"unins???.*", u"unins000.dat", true},
      {u"unins???.*", u"unins000", true},
      {u"unins???.*", u"uninstall.dat", false},
      {u"*a*b", u"xaxb", true},
      {u"*a*b", u"xaxbx", false},
      {u"Setup.exe", u"SETUP.EXE", true},  // no wildcards: the one name, in any case
      {u"Setup.exe", u"Setup.ex", false},
      {u"caf\u00c9*", u"caf\u00e9.txt", true},  // case-insensitive beyond ASCII
      {u"\u03a9.txt", u"\u03c9.TXT", true},
      {u".", u".", true},
      {u"*", u"..", true},
      {u"*.txt", u".", false},
  };
  for (const MaskCase& c : cases) {
    std::u16string mask(c.Mask), name(c.Name);
    EXPECT_EQ(Wildcard(mask).Matches(name), c.Matches)
        << "mask " << std::string(mask.begin(), mask.end()) << " name " << std::string(name.begin(), name.end());
  }
}

TEST(Wildcard, ManyStarsStayFast) {
  std::u16string name(200, u'a');
  EXPECT_FALSE(Wildcard(u"*a*a*a*a*a*a*a*a*a*a*b").Matches(name));
}

}  // namespace
