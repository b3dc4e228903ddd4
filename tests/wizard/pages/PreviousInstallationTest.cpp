/*
 * Exercises wizard::ReadPreviousInstallation, which fills a TPrevInstallValues from the uninstall
 * key of an earlier installation. What comes back depends on which registry root holds the key and
 * on which reuse options the package header has set, so the options must be in place before the
 * read. Tests write the key by hand with WriteKey or let install::StoreUninstallKey do it, which
 * holds the writer and the reader to the same value names and list format.
 */
#include "wizard/pages/PreviousInstallation.h"

#include <gtest/gtest.h>

#include <map>

#include "PagesTestSupport.h"
#include "install/InstallRun.h"
#include "install/UninstallKey.h"
#include "startup/RunState.h"
#include "win/Api.h"

namespace {

using Values = std::map<std::string, std::string>;

// The lists mix the separators the reader must accept. Commas and blanks both part names, and
// quotes keep a name with a blank together, so the selected components are read as main, help
// files and extra. The comma and blank in "quicklaunch, startup" make one separation, with no
// empty name between.
const Values AllValues = {
    {"Corvantile: App Path", "C:\\Old App"},
    {"Corvantile: Icon Group", "Old Group"},
    {"Corvantile: Setup Type", "full"},
    {"Corvantile: Selected Components", "main,\"help files\" extra"},
    {"Corvantile: Deselected Components", "docs"},
    {"Corvantile: Selected Tasks", "desktopicon"},
    {"Corvantile: Deselected Tasks", "quicklaunch, startup"},
    {"Corvantile: User Info: Name", "Jane"},
    {"Corvantile: User Info: Organization", "Acme"},
};

class PreviousInstallationTest : public pagestest::PagesTest {
 protected:
  // WriteKey spells out the key path with this name and the suffix _cv1, so the two have to change
  // together.
  PreviousInstallationTest() { startup::UninstallKeyName = "PageTest"; }

  // The assertion leaves only this function when the key cannot be created, and the calling test
  // goes on.
  static void WriteKey(win::HKEY root, const Values& values) {
    win::HKEY key = 0;
    ASSERT_EQ(win::RegCreateKeyEx(root, "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\PageTest_cv1", 0, "",
                                  win::REG_OPTION_NON_VOLATILE, win::KEY_SET_VALUE, &key, nullptr),
              0);
    // The size passed for a REG_SZ value includes the terminating null, hence the one added to the
    // length.
    for (const auto& [name, data] : values)
      win::RegSetValueEx(key, name, 0, win::REG_SZ, reinterpret_cast<const win::BYTE*>(data.c_str()),
                         static_cast<win::DWORD>(data.size() + 1));
    win::RegCloseKey(key);
  }

  // A value is returned only if its option is on, so a test that expects the whole set calls this
  // before reading.
  void ReuseEverything() {
    for (package::TSetupHeaderOption option : {package::shReusePrevDir, package::shReusePrevGroup,
                                               package::shReusePrevType, package::shReusePrevTasks,
                                               package::shReusePrevUserInfo})
      SetOption(option);
  }
};

// The options are all on, so the empty result can come only from the missing key.
TEST_F(PreviousInstallationTest, WithoutAKeyNothingIsRecorded) {
  ReuseEverything();
  const wizard::TPrevInstallValues values = wizard::ReadPreviousInstallation();
  EXPECT_EQ(values.PrevAppDir, "");
  EXPECT_TRUE(values.PrevSelectedComponents.empty());
}

TEST_F(PreviousInstallationTest, ReadsEveryValueThePackageReuses) {
  WriteKey(win::HKEY_LOCAL_MACHINE, AllValues);
  ReuseEverything();
  const wizard::TPrevInstallValues values = wizard::ReadPreviousInstallation();
  EXPECT_EQ(values.PrevAppDir, "C:\\Old App");
  EXPECT_EQ(values.PrevGroup, "Old Group");
  EXPECT_EQ(values.PrevSetupType, "full");
  EXPECT_EQ(values.PrevSelectedComponents, std::vector<std::string>({"main", "help files", "extra"}));
  EXPECT_EQ(values.PrevDeselectedComponents, std::vector<std::string>({"docs"}));
  EXPECT_EQ(values.PrevSelectedTasks, std::vector<std::string>({"desktopicon"}));
  EXPECT_EQ(values.PrevDeselectedTasks, std::vector<std::string>({"quicklaunch", "startup"}));
  EXPECT_EQ(values.PrevUserName, "Jane");
  EXPECT_EQ(values.PrevUserOrg, "Acme");
}

// One option can govern several values: the type option also covers both component lists, the
// tasks option both task lists, and the user option name and organization. The key is under the
// current user here and under the machine in the test above, so both roots are shown to be read.
TEST_F(PreviousInstallationTest, EachOptionReusesOnlyItsOwnValues) {
  WriteKey(win::HKEY_CURRENT_USER, AllValues);
  struct Case {
    package::TSetupHeaderOption Option;
    std::string Filled;
  };
  const Case cases[] = {
      {package::shReusePrevDir, "dir"},     {package::shReusePrevGroup, "group"},
      {package::shReusePrevType, "type"},   {package::shReusePrevTasks, "tasks"},
      {package::shReusePrevUserInfo, "user"},
  };
  // Options are emptied for each case so that exactly one is on. Comparing "not empty" with the
  // expected group checks both directions: the option's own values are filled and the others stay
  // empty.
  for (const Case& c : cases) {
    package::SetupHeader.Options = {};
    SetOption(c.Option);
    const wizard::TPrevInstallValues v = wizard::ReadPreviousInstallation();
    EXPECT_EQ(!v.PrevAppDir.empty(), c.Filled == "dir") << c.Filled;
    EXPECT_EQ(!v.PrevGroup.empty(), c.Filled == "group") << c.Filled;
    EXPECT_EQ(!v.PrevSetupType.empty(), c.Filled == "type") << c.Filled;
    EXPECT_EQ(!v.PrevSelectedComponents.empty(), c.Filled == "type") << c.Filled;
    EXPECT_EQ(!v.PrevDeselectedComponents.empty(), c.Filled == "type") << c.Filled;
    EXPECT_EQ(!v.PrevSelectedTasks.empty(), c.Filled == "tasks") << c.Filled;
    EXPECT_EQ(!v.PrevDeselectedTasks.empty(), c.Filled == "tasks") << c.Filled;
    EXPECT_EQ(!v.PrevUserName.empty(), c.Filled == "user") << c.Filled;
    EXPECT_EQ(!v.PrevUserOrg.empty(), c.Filled == "user") << c.Filled;
  }
}

// The two keys are not merged. The user's key holds only the folder, and the group and user name
// stay empty although the machine's key has them.
TEST_F(PreviousInstallationTest, TheUsersKeyWinsAndTheMachinesIsThenNotReadAtAll) {
  WriteKey(win::HKEY_LOCAL_MACHINE, AllValues);
  WriteKey(win::HKEY_CURRENT_USER, {{"Corvantile: App Path", "C:\\Users Copy"}});
  ReuseEverything();
  const wizard::TPrevInstallValues values = wizard::ReadPreviousInstallation();
  EXPECT_EQ(values.PrevAppDir, "C:\\Users Copy");
  EXPECT_EQ(values.PrevGroup, "");
  EXPECT_EQ(values.PrevUserName, "");
}

// A round trip through the real writer. The deselected lists are not given anywhere: they are the
// entries left over from the chosen ones, so choosing main and samples out of three components
// leaves help, and choosing quicklaunch leaves desktopicon.
TEST_F(PreviousInstallationTest, ReadsBackWhatAnEarlierInstallationStored) {
  startup::WizardDirValue = "C:\\Earlier App";
  startup::WizardGroupValue = "Earlier Group";
  startup::UninstallExeFilename = "C:\\Earlier App\\unins000.exe";
  package::TypeEntries.resize(1);
  package::TypeEntries[0].Name = "compact";
  // An index into TypeEntries. The key records the type by name, so it is read back as "compact".
  install::WizardSetupType = 0;
  package::ComponentEntries.resize(3);
  package::ComponentEntries[0].Name = "main";
  package::ComponentEntries[1].Name = "help";
  package::ComponentEntries[2].Name = "samples";
  startup::WizardComponents = {"main", "samples"};
  startup::HasTasks = true;
  package::TaskEntries.resize(2);
  package::TaskEntries[0].Name = "desktopicon";
  package::TaskEntries[1].Name = "quicklaunch";
  install::WizardTasks = {"quicklaunch"};
  SetOption(package::shAskUserInfo);
  startup::UserInfoName = "Ada";
  startup::UserInfoOrg = "Engines Ltd";
  install::TInstallRun run;
  install::StoreUninstallKey(run);

  ReuseEverything();
  const wizard::TPrevInstallValues values = wizard::ReadPreviousInstallation();
  EXPECT_EQ(values.PrevAppDir, "C:\\Earlier App");
  EXPECT_EQ(values.PrevGroup, "Earlier Group");
  EXPECT_EQ(values.PrevSetupType, "compact");
  EXPECT_EQ(values.PrevSelectedComponents, std::vector<std::string>({"main", "samples"}));
  EXPECT_EQ(values.PrevDeselectedComponents, std::vector<std::string>({"help"}));
  EXPECT_EQ(values.PrevSelectedTasks, std::vector<std::string>({"quicklaunch"}));
  EXPECT_EQ(values.PrevDeselectedTasks, std::vector<std::string>({"desktopicon"}));
  EXPECT_EQ(values.PrevUserName, "Ada");
  EXPECT_EQ(values.PrevUserOrg, "Engines Ltd");
}

}  // namespace
