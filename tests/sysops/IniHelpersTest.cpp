/*
 * Checks the INI helpers on real files in a temporary prefix. The fixture writes one file with
 * valid, malformed, empty and overlong values, and the reading tests compare what each helper
 * makes of them. The writing tests go through the setters and read back with the getters, so they
 * rely on the reading side being right.
 */
#include "sysops/IniHelpers.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/TempPrefix.h"

namespace {

const std::string IniFile = "C:\\app\\setup.ini";

class IniHelpers : public testing::Test {
 protected:
  void SetUp() override {
    // The directory has to exist first, as the stream below does not create it.
    std::filesystem::create_directories(Prefix.HostPath("drive_c/app"));
    std::ofstream(Prefix.HostPath("drive_c/app/setup.ini"), std::ios::binary)
        << "[Setup]\r\n"
           "Number=42\r\n"
           "Negative=-7\r\n"
           "Plus=+5\r\n"
           "Eleven=11\r\n"
           "Text=hello\r\n"
           "Empty=\r\n"
           "Word=twelve\r\n"
           "Mixed=12abc\r\n"
           "Overflow=99999999999\r\n"
           "FirstProbe=x1234x\r\n"
           "SecondProbe=x5678x\r\n"
           "Long=" + std::string(2000, 'l') + "\r\n"
           "[Nothing]\r\n";
  }

  cvtest::TempPrefix Prefix;
};

TEST_F(IniHelpers, GetIniStringReadsAtMost1023Characters) {
  EXPECT_EQ(sysops::GetIniString("Setup", "Text", "def", IniFile), "hello");
  EXPECT_EQ(sysops::GetIniString("SETUP", "text", "def", IniFile), "hello");
  EXPECT_EQ(sysops::GetIniString("Setup", "Missing", "def", IniFile), "def");
  // A key that is present but empty gives the empty string and not the default.
  EXPECT_EQ(sysops::GetIniString("Setup", "Empty", "def", IniFile), "");
  EXPECT_EQ(sysops::GetIniString("Setup", "Text", "def", "C:\\app\\missing.ini"), "def");
  // The 2000 characters are cut to 1023, which with the terminator makes 1024.
  EXPECT_EQ(sysops::GetIniString("Setup", "Long", "", IniFile), std::string(1023, 'l'));
}

TEST_F(IniHelpers, GetIniIntTakesOnlyDecimalNumbersInRange) {
  struct Case {
    const char* Key;
    int Min, Max, Expected;
  };
  // A minimum and maximum of 0 mean no range, so 42 passes with 0..0. Otherwise both ends are
  // included: 11 passes 1..11, but gives the default -1 for 1..10. Trailing letters and overflow
  // give the default too.
  const Case cases[] = {
      {"Number", 0, 0, 42},    {"Negative", 0, 0, -7}, {"Plus", 0, 0, 5},        {"Eleven", 1, 10, -1},
      {"Eleven", 1, 11, 11},   {"Number", 42, 42, 42}, {"Missing", 0, 0, -1},    {"Empty", 0, 0, -1},
      {"Word", 0, 0, -1},      {"Mixed", 0, 0, -1},    {"Overflow", 0, 0, -1},   {"Negative", -7, -1, -7},
  };
  for (const Case& c : cases)
    EXPECT_EQ(sysops::GetIniInt("Setup", c.Key, -1, c.Min, c.Max, IniFile), c.Expected)
        << c.Key << " " << c.Min << ".." << c.Max;
}

TEST_F(IniHelpers, GetIniBoolIsAnyNonZeroNumber) {
  EXPECT_TRUE(sysops::GetIniBool("Setup", "Number", false, IniFile));
  EXPECT_TRUE(sysops::GetIniBool("Setup", "Negative", false, IniFile));
  EXPECT_TRUE(sysops::GetIniBool("Setup", "Missing", true, IniFile));
  // "twelve" is no number, so the default is what comes back.
  EXPECT_FALSE(sysops::GetIniBool("Setup", "Word", false, IniFile));
  sysops::SetIniBool("Setup", "Off", false, IniFile);
  // The default is true here, so false can only come from the value just written.
  EXPECT_FALSE(sysops::GetIniBool("Setup", "Off", true, IniFile));
}

// A lookup with one default text cannot tell a missing key from a value that happens to equal that
// text. Such values must still count as present, hence the two probe keys.
TEST_F(IniHelpers, IniKeyExistsAlsoForEmptyValuesAndForTheProbeTexts) {
  for (const char* key : {"Text", "Empty", "FirstProbe", "SecondProbe", "Long"})
    EXPECT_TRUE(sysops::IniKeyExists("Setup", key, IniFile)) << key;
  EXPECT_FALSE(sysops::IniKeyExists("Setup", "Missing", IniFile));
  EXPECT_FALSE(sysops::IniKeyExists("Missing", "Text", IniFile));
  EXPECT_FALSE(sysops::IniKeyExists("Setup", "Text", "C:\\app\\missing.ini"));
}

TEST_F(IniHelpers, IsIniSectionEmpty) {
  EXPECT_FALSE(sysops::IsIniSectionEmpty("Setup", IniFile));
  EXPECT_TRUE(sysops::IsIniSectionEmpty("Nothing", IniFile));
  // A section that does not exist counts as empty.
  EXPECT_TRUE(sysops::IsIniSectionEmpty("Missing", IniFile));
}

TEST_F(IniHelpers, WritesAndDeletions) {
  const std::string newFile = "C:\\app\\new.ini";
  // The file does not exist yet; the first write creates it.
  EXPECT_TRUE(sysops::SetIniString("Paths", "Dir", "C:\\My App", newFile));
  EXPECT_TRUE(sysops::SetIniInt("Paths", "Count", -12, newFile));
  EXPECT_TRUE(sysops::SetIniBool("Paths", "Enabled", true, newFile));
  EXPECT_EQ(sysops::GetIniString("Paths", "Dir", "", newFile), "C:\\My App");
  EXPECT_EQ(sysops::GetIniString("Paths", "Count", "", newFile), "-12");
  EXPECT_EQ(sysops::GetIniString("Paths", "Enabled", "", newFile), "1");

  sysops::DeleteIniEntry("Paths", "Dir", newFile);
  EXPECT_FALSE(sysops::IniKeyExists("Paths", "Dir", newFile));
  // Deleting one entry must leave its neighbours in the section alone.
  EXPECT_TRUE(sysops::IniKeyExists("Paths", "Count", newFile));
  sysops::DeleteIniSection("Paths", newFile);
  EXPECT_TRUE(sysops::IsIniSectionEmpty("Paths", newFile));
  EXPECT_FALSE(sysops::IniKeyExists("Paths", "Count", newFile));
}

TEST_F(IniHelpers, AFailedWriteReportsFalse) {
  // The file would be created, but its missing directory is not, so the write fails.
  EXPECT_FALSE(sysops::SetIniString("S", "K", "V", "C:\\no such dir\\x.ini"));
}

TEST_F(IniHelpers, AnEmptyFileNameMeansWinIni) {
  EXPECT_TRUE(sysops::SetIniString("Fonts", "Corvantile Test (TrueType)", "cvtest.ttf", ""));
  // Writing with the empty name and reading with the full path shows that both reach the same
  // file; the deletion below is checked the same way.
  EXPECT_EQ(sysops::GetIniString("Fonts", "Corvantile Test (TrueType)", "", "C:\\windows\\win.ini"), "cvtest.ttf");
  EXPECT_TRUE(sysops::IniKeyExists("Fonts", "Corvantile Test (TrueType)", ""));
  sysops::DeleteIniEntry("Fonts", "Corvantile Test (TrueType)", "");
  EXPECT_FALSE(sysops::IniKeyExists("Fonts", "Corvantile Test (TrueType)", "C:\\windows\\win.ini"));
}

}  // namespace
