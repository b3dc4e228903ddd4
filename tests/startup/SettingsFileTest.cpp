// The settings file of /LoadInf= and /SaveInf=: what a run saves, another
// run loads back; a file overrides the switches only where it has a value.
#include "startup/SettingsFile.h"

#include <gtest/gtest.h>

#include "StartupTestSupport.h"
#include "support/TempPrefix.h"
#include "win/Api.h"

namespace startup {
namespace {

// Saving reads the Wizard variables and the active language, while loading fills the Cmd variables
// that the switches also set. A round trip therefore compares two different sets of variables.
class SettingsFileTest : public ::testing::Test {
 protected:
  startuptest::TEngineStateScope State;
  cvtest::TempPrefix Prefix;
};

TEST_F(SettingsFileTest, WhatASaveWritesALoadReadsBack) {
  package::ActiveLanguageRecord.Name = "german";
  WizardDirValue = "C:\\Program Files\\My App";
  WizardGroupValue = "My App";
  WizardNoIcons = true;
  // One plain name, one with a blank and one with a comma: the last two must be quoted in the file
  // to come back as single names.
  WizardComponents = {"main", "help files", "a,b"};
  ASSERT_TRUE(SaveSettingsFile("C:\\settings.inf"));

  char text[256] = {};
  // Windows strips quotation marks only when they enclose the whole value. This one begins with
  // main, so its inner quotes are kept.
  win::GetPrivateProfileString("Setup", "Components", "", text, sizeof text, "C:\\settings.inf");
  EXPECT_STREQ(text, "main,\"help files\",\"a,b\"");
  win::GetPrivateProfileString("Setup", "NoIcons", "", text, sizeof text, "C:\\settings.inf");
  EXPECT_STREQ(text, "1");

  // Clears the state so that the values checked below can only come from the file.
  ResetRunState();
  LoadSettingsFile("C:\\settings.inf");
  EXPECT_EQ(CmdLang, "german");
  EXPECT_EQ(CmdDir, "C:\\Program Files\\My App");
  EXPECT_EQ(CmdGroup, "My App");
  EXPECT_TRUE(CmdNoIcons);
  EXPECT_EQ(CmdComponents, (std::vector<std::string>{"main", "help files", "a,b"}));
  EXPECT_FALSE(CmdSilent);
}

TEST_F(SettingsFileTest, OnlyTheValuesTheFileHasOverrideTheSwitches) {
  ASSERT_TRUE(win::WritePrivateProfileString("Setup", "Dir", "D:\\From File", "C:\\partial.inf"));
  // Any number other than 0 switches a flag on, so 2 counts as yes.
  ASSERT_TRUE(win::WritePrivateProfileString("Setup", "Silent", "2", "C:\\partial.inf"));
  ASSERT_TRUE(win::WritePrivateProfileString("Setup", "NoRestart", "yes", "C:\\partial.inf"));
  ASSERT_TRUE(win::WritePrivateProfileString("Setup", "VerySilent", "0", "C:\\partial.inf"));
  // A key that is present but empty is still a value: it clears the component list, where a
  // missing key would leave it alone.
  ASSERT_TRUE(win::WritePrivateProfileString("Setup", "Components", "", "C:\\partial.inf"));
  ASSERT_TRUE(win::WritePrivateProfileString("Setup", "SaveInf", "C:\\next.inf", "C:\\partial.inf"));
  CmdDir = "C:\\From Switch";
  // The trailing blank must survive. GetPrivateProfileString strips trailing blanks from a
  // default, so a switch passed through it as the default would lose this one.
  CmdGroup = "Switch Group ";
  CmdLang = "english";
  CmdNoRestart = true;
  CmdVerySilent = true;
  CmdComponents = {"main"};
  LoadSettingsFile("C:\\partial.inf");
  EXPECT_EQ(CmdDir, "D:\\From File");
  EXPECT_EQ(CmdGroup, "Switch Group ");
  EXPECT_EQ(CmdLang, "english");
  EXPECT_TRUE(CmdSilent);
  EXPECT_TRUE(CmdNoRestart);  // not a number: the switch stays
  EXPECT_FALSE(CmdVerySilent);
  EXPECT_TRUE(CmdComponents.empty());
  EXPECT_EQ(CmdSaveInf, "C:\\next.inf");

  // A missing file changes nothing.
  LoadSettingsFile("C:\\missing.inf");
  EXPECT_EQ(CmdDir, "D:\\From File");
}

TEST_F(SettingsFileTest, ARelativeNameIsTheFileInTheCurrentDirectory) {
  ASSERT_TRUE(win::CreateDirectory("C:\\work"));
  // The Windows profile functions look for a bare file name in the Windows directory, so the name
  // has to be made a full path first. The two attribute checks show where the file went.
  ASSERT_TRUE(win::SetCurrentDirectory("C:\\work"));
  WizardDirValue = "C:\\App";
  ASSERT_TRUE(SaveSettingsFile("relative.inf"));
  EXPECT_NE(win::GetFileAttributes("C:\\work\\relative.inf"), win::INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(win::GetFileAttributes("C:\\windows\\relative.inf"), win::INVALID_FILE_ATTRIBUTES);
  LoadSettingsFile("relative.inf");
  EXPECT_EQ(CmdDir, "C:\\App");
}

}  // namespace
}  // namespace startup
