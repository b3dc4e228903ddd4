/*
 * Checks the string helpers for paths, quotes, percent escapes and ampersands, and the lookups of
 * short names and of the Windows, system and temporary directories. Most tests run on a stub host
 * whose code page, version, environment and file attributes are set by the test before the call.
 * Code page 932 matters throughout, because the second byte of a character there can equal a
 * backslash or an ampersand. The last tests repeat the directory lookups on a real temporary
 * prefix.
 */
#include "sysops/PathHelpers.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "StubHost.h"
#include "sysops/FileHelpers.h"
#include "support/TempPrefix.h"

namespace {

using sysopstest::StubHostScope;

// "表" in code page 932: its trail byte is 0x5C, the code of "\".
const std::string Hyou = "\x95\x5C";

// One row for helpers that take a string and return the changed one.
struct PathCase {
  std::string Input;
  std::string Expected;
};

class PathHelpers : public testing::Test {
 protected:
  // A new stub for each test, so a code page or environment set in one test does not reach the
  // next.
  StubHostScope Host;
};

TEST_F(PathHelpers, AddBackslash) {
  const PathCase cases[] = {
      {"", ""}, {"C:", "C:\\"}, {"C:\\", "C:\\"}, {"C:\\dir", "C:\\dir\\"}, {"dir\\\\", "dir\\\\"},
  };
  // A backslash is added only if the last character is not one already, so two trailing ones stay
  // two. The empty string stays empty, since a lone backslash would turn it into the root.
  for (const PathCase& c : cases) EXPECT_EQ(sysops::AddBackslash(c.Input), c.Expected) << c.Input;
}

TEST_F(PathHelpers, RemoveBackslash) {
  const PathCase cases[] = {
      {"", ""}, {"\\", ""}, {"C:\\", "C:"}, {"C:\\dir\\", "C:\\dir"}, {"C:\\dir\\\\", "C:\\dir\\"},
      {"C:\\dir", "C:\\dir"},
  };
  // Exactly one backslash goes, even from a root: "C:\" becomes "C:", which no longer names the
  // root directory.
  for (const PathCase& c : cases) EXPECT_EQ(sysops::RemoveBackslash(c.Input), c.Expected) << c.Input;
}

TEST_F(PathHelpers, RemoveBackslashUnlessRootKeepsRootsAndASingleBackslash) {
  const PathCase cases[] = {
      {"", ""},
      {"\\", "\\"},
      {"C:\\", "C:\\"},
      {"C:\\dir\\", "C:\\dir"},
      {"dir\\", "dir"},
      {"\\\\server\\share\\", "\\\\server\\share"},
      {"C:\\dir", "C:\\dir"},
  };
  // Here "C:\" and a lone "\" keep their backslash, while a share such as "\\server\share\" is no
  // root in this sense and loses it.
  for (const PathCase& c : cases) EXPECT_EQ(sysops::RemoveBackslashUnlessRoot(c.Input), c.Expected) << c.Input;
}

TEST_F(PathHelpers, TrailByteThatLooksLikeABackslashIsNoBackslash) {
  // Under this code page 0x95 is a lead byte, so the 0x5C after it belongs to the character.
  // Taking it for a separator would cut the character in half.
  Host->Acp = 932;
  std::string dir = "C:\\" + Hyou;
  EXPECT_EQ(sysops::AddBackslash(dir), dir + "\\");
  EXPECT_EQ(sysops::RemoveBackslash(dir), dir);
  EXPECT_EQ(sysops::RemoveBackslashUnlessRoot(dir), dir);
  EXPECT_EQ(sysops::RemoveBackslash(dir + "\\"), dir);
  EXPECT_EQ(sysops::RemoveBackslashUnlessRoot(dir + "\\"), dir);
}

TEST_F(PathHelpers, SingleByteCodePageTakesTheSameBytesAsABackslash) {
  std::string dir = "C:\\" + Hyou;
  // With the stub's default code page the same 0x5C is a real backslash: nothing is added, and
  // removing it leaves only 0x95.
  EXPECT_EQ(sysops::AddBackslash(dir), dir);
  EXPECT_EQ(sysops::RemoveBackslash(dir), "C:\\\x95");
}

TEST_F(PathHelpers, AddQuotes) {
  const PathCase cases[] = {
      {"C:\\Program Files\\App", "\"C:\\Program Files\\App\""},
      {"\"C:\\Program Files\\App\"", "\"C:\\Program Files\\App\""},
      {"  C:\\App\\setup.exe \t", "C:\\App\\setup.exe"},
      {"  C:\\My App  ", "\"C:\\My App\""},
      {"\"C:\\My App", "\"\"C:\\My App\""},
      {"", ""},
  };
  // Blanks and tabs at the ends are trimmed first, and quotes are added only if a space remains. A
  // string quoted at both ends is left alone, but a single opening quote does not count, so that
  // row ends up with two in front.
  for (const PathCase& c : cases) EXPECT_EQ(sysops::AddQuotes(c.Input), c.Expected) << c.Input;
}

TEST_F(PathHelpers, RemoveQuotes) {
  const PathCase cases[] = {
      {"\"C:\\My App\"", "C:\\My App"}, {"\"\"a\"\"\"", "a"}, {"\"\"\"", ""}, {"a\"b", "a\"b"}, {"", ""},
  };
  // All quotes at either end go, however many there are and whether or not they pair up; one in
  // the middle stays.
  for (const PathCase& c : cases) EXPECT_EQ(sysops::RemoveQuotes(c.Input), c.Expected) << c.Input;
}

TEST_F(PathHelpers, AddPeriodOnlyAfterCharactersAboveThePeriod) {
  const PathCase cases[] = {
      {"", ""},
      {"Access denied", "Access denied."},
      {"Access denied.", "Access denied."},
      {"Done!", "Done!"},
      {"(code 5)", "(code 5)"},
      {"C:/", "C:/."},
      {"caf\xE9", "caf\xE9."},
  };
  // The test is on the character code: "d" (0x64) and "/" (0x2F) are above the period (0x2E) and
  // get one, "!" (0x21) and ")" (0x29) do not. The byte 0xE9 must be compared as unsigned, or it
  // would count as negative and get none.
  for (const PathCase& c : cases) EXPECT_EQ(sysops::AddPeriod(c.Input), c.Expected) << c.Input;
}

TEST_F(PathHelpers, StringChange) {
  struct Case {
    std::string S, From, To, Expected;
  };
  const Case cases[] = {
      {"aaa", "a", "aa", "aaaaaa"},
      {"aaaa", "aa", "b", "bb"},
      {"abcabc", "bc", "", "aa"},
      {"ABC", "b", "x", "ABC"},
      {"abc", "", "x", "abc"},
      {"{app}\\{app}", "{app}", "C:\\App", "C:\\App\\C:\\App"},
      {"", "a", "b", ""},
  };
  // Inserted text is not searched again, otherwise replacing "a" by "aa" would never end; "aaa"
  // gives six letters. Matching is case-sensitive, and an empty search string changes nothing.
  for (const Case& c : cases) {
    std::string s = c.S;
    sysops::StringChange(s, c.From, c.To);
    EXPECT_EQ(s, c.Expected) << c.S << " " << c.From << " -> " << c.To;
  }
}

TEST_F(PathHelpers, StringChangeDoesNotMatchATrailByte) {
  Host->Acp = 932;
  // The string holds 0x95 0x5C 0x5C. Only the last byte is a backslash of its own, so only that
  // one is replaced.
  std::string s = Hyou + "\\";
  sysops::StringChange(s, "\\", "/");
  EXPECT_EQ(s, Hyou + "/");
}

TEST_F(PathHelpers, ConvertPercentStr) {
  struct Case {
    std::string S, Expected;
    bool Result;
  };
  const Case cases[] = {
      {"a%2Cb", "a,b", true},
      {"%4a%4A", "JJ", true},
      {"%2525", "%25", true},
      {std::string("x%00"), std::string("x\0", 2), true},
      {"", "", true},
      {"50%", "50%", false},
      {"%4", "%4", false},
      {"%41%4", "A%4", false},
      {"%41%zz%42", "A%zz%42", false},
  };
  // Decoding runs once from left to right, so "%2525" gives "%25" and not "%". At the first bad
  // escape it stops with false, but what was decoded before stays: "%41%zz%42" becomes "A%zz%42".
  // Callers cannot count on an unchanged string after a failure.
  for (const Case& c : cases) {
    std::string s = c.S;
    EXPECT_EQ(sysops::ConvertPercentStr(s), c.Result) << c.S;
    EXPECT_EQ(s, c.Expected) << c.S;
  }
}

TEST_F(PathHelpers, StripAmpersands) {
  EXPECT_EQ(sysops::StripAmpersands("&Next >"), "Next >");
  // A doubled ampersand is not an escape here; both go, which leaves the two spaces around them.
  EXPECT_EQ(sysops::StripAmpersands("Fish && Chips"), "Fish  Chips");
  Host->Acp = 932;
  // A lead byte takes the next byte with it, whatever it is.
  EXPECT_EQ(sysops::StripAmpersands("\x81&x&"), "\x81&x");
}

TEST_F(PathHelpers, ContainsDBCSLeadByteAsksTheSystemCodePage) {
  const std::string hiragana = "a\x82\xA0";
  // The bytes 0x82 0xA0 form one character in code page 932, but are two separate characters under
  // the stub's default.
  EXPECT_FALSE(sysops::ContainsDBCSLeadByte(hiragana));
  Host->Acp = 932;
  EXPECT_TRUE(sysops::ContainsDBCSLeadByte(hiragana));
  EXPECT_FALSE(sysops::ContainsDBCSLeadByte("abc"));
  EXPECT_FALSE(sysops::ContainsDBCSLeadByte(""));
}

TEST_F(PathHelpers, GetShortNameFallsBackToTheLongName) {
  Host->ShortPaths["C:\\Program Files\\App"] = "C:\\PROGRA~1\\App";
  EXPECT_EQ(sysops::GetShortName("C:\\Program Files\\App"), "C:\\PROGRA~1\\App");
  // The stub has no short path for this name, so the input comes back unchanged instead of an
  // empty string.
  EXPECT_EQ(sysops::GetShortName("C:\\Missing Folder"), "C:\\Missing Folder");
}

TEST_F(PathHelpers, DirectoriesLongerThanTheFirstBufferComeBackWhole) {
  // 303 characters, more than the usual MAX_PATH of 260, so a result cut to a fixed buffer would
  // show up in the comparisons.
  const std::string deep = "C:\\" + std::string(300, 'd');
  Host->ShortPaths[deep] = deep;
  Host->WindowsDirectory = deep;
  Host->SystemDirectory = deep + "\\system32";
  EXPECT_EQ(sysops::GetShortName(deep), deep);
  EXPECT_EQ(sysops::GetWinDir(), deep);
  EXPECT_EQ(sysops::GetSystemDir(), deep + "\\system32");
}

TEST_F(PathHelpers, GetTempDirTakesTheFirstExistingDirectory) {
  struct Case {
    const char* Name;
    bool Nt;
    std::map<std::string, std::string> Environment;
    std::string Expected;
  };
  // TMP is tried before TEMP, and an entry that is empty, missing or a file is passed over. Then
  // NT tries USERPROFILE, Windows 98 does not, and the Windows directory is the last resort. The
  // result has one trailing backslash whether or not the variable had it.
  const Case cases[] = {
      {"TMP", true, {{"TMP", "C:\\tmp"}, {"TEMP", "C:\\temp"}}, "C:\\tmp\\"},
      {"TMP missing", true, {{"TMP", "C:\\gone"}, {"TEMP", "C:\\temp"}}, "C:\\temp\\"},
      {"TMP a file", true, {{"TMP", "C:\\file"}, {"TEMP", "C:\\temp\\"}}, "C:\\temp\\"},
      {"NT profile", true, {{"TMP", ""}, {"USERPROFILE", "C:\\users\\me"}}, "C:\\users\\me\\"},
      {"NT nothing", true, {{"USERPROFILE", "C:\\gone"}}, "C:\\windows\\"},
      {"95 ignores the profile", false, {{"USERPROFILE", "C:\\users\\me"}}, "C:\\windows\\"},
  };
  for (const Case& c : cases) {
    Host->Version = c.Nt ? sysopstest::StubHost::NtVersion(5, 0) : sysopstest::StubHost::Win98Version();
    Host->Environment = c.Environment;
    Host->Attributes = {{"C:\\tmp", win::FILE_ATTRIBUTE_DIRECTORY},
                        {"C:\\temp", win::FILE_ATTRIBUTE_DIRECTORY},
                        {"C:\\file", win::FILE_ATTRIBUTE_ARCHIVE},
                        {"C:\\users\\me", win::FILE_ATTRIBUTE_DIRECTORY}};
    EXPECT_EQ(sysops::GetTempDir(), c.Expected) << c.Name;
  }
}

class PathHelpersOnAPrefix : public testing::Test {
 protected:
  cvtest::TempPrefix Prefix;
};

TEST_F(PathHelpersOnAPrefix, GetTempDirIsAFullPathEndingWithABackslash) {
  std::string fresh = sysops::GetTempDir();
  ASSERT_FALSE(fresh.empty());
  EXPECT_EQ(fresh.back(), '\\');
  EXPECT_TRUE(sysops::DirExists(fresh)) << fresh;

  std::filesystem::create_directories(Prefix.HostPath("drive_c/work/tmp"));
  ASSERT_TRUE(win::SetCurrentDirectory("C:\\work"));
  win::SetEnvironmentVariable("TMP", "tmp");
  // The relative value "tmp" is resolved against the current directory, C:\work, so the result
  // stays valid after a later change of directory.
  EXPECT_EQ(sysops::GetTempDir(), "C:\\work\\tmp\\");
}

TEST_F(PathHelpersOnAPrefix, WindowsAndSystemDirectoriesExist) {
  EXPECT_TRUE(sysops::DirExists(sysops::GetWinDir())) << sysops::GetWinDir();
  EXPECT_TRUE(sysops::DirExists(sysops::GetSystemDir())) << sysops::GetSystemDir();
  EXPECT_EQ(sysops::AddBackslash(sysops::GetWinDir()) + "system32", sysops::GetSystemDir());
}

TEST_F(PathHelpersOnAPrefix, GetShortNameNamesTheSameFile) {
  std::filesystem::create_directories(Prefix.HostPath("drive_c/Program Files/Long Folder Name"));
  std::string shortName = sysops::GetShortName("C:\\Program Files\\Long Folder Name");
  // The short spelling is not fixed by this test; it only has to lead to an existing directory.
  EXPECT_TRUE(sysops::DirExists(shortName)) << shortName;
  EXPECT_EQ(sysops::GetShortName("C:\\Missing Folder\\x"), "C:\\Missing Folder\\x");
}

}  // namespace
