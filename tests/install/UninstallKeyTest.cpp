// The uninstall registry key: every value, read back through the registry
// and by Wine's own "reg query" (skipped when Wine is not installed), the
// older keys of the application removed first, and the record that takes
// the key back.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "InstallTestSupport.h"
#include "install/UninstallKey.h"
#include "install/WizardChoices.h"
#include "package/Languages.h"
#include "package/SetupData.h"
#include "startup/RunState.h"
#include "sysops/RegistryHelpers.h"
#include "sysops/SystemNames.h"
#include "sysops/WineTestPrefix.h"
#include "uninstlog/UninstallRecords.h"
#include "win/Api.h"

namespace install {
namespace {

using installtest::TRecordView;
using TValues = std::map<std::string, std::string>;

// Relative to a root key, since the tests look under both the machine's and the user's.
constexpr const char* Uninstall = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall";

// Every value of the key, which must all be strings.
TValues ValuesOf(win::HKEY root, const std::string& path) {
  // A key that cannot be opened gives an empty map, the same as a key without values. Tests that
  // must tell the two apart use KeyExists.
  TValues values;
  win::HKEY key = 0;
  if (win::RegOpenKeyEx(root, path, 0, win::KEY_QUERY_VALUE, &key) != 0) return values;
  // Any result but 0 ends the loop, not just the end of the list. A value too large for the
  // buffers would therefore stop it early and show up as missing values in the comparison.
  for (win::DWORD index = 0;; ++index) {
    char name[256];
    // Both sizes go in as the buffer's capacity and come back as the length used, so they have to
    // be set anew for each value.
    win::DWORD nameSize = sizeof name, type = 0;
    win::BYTE data[1024];
    win::DWORD dataSize = sizeof data;
    if (win::RegEnumValue(key, index, name, &nameSize, &type, data, &dataSize) != 0) break;
    EXPECT_EQ(type, win::REG_SZ) << name;
    // The name's length leaves out the terminating zero but the data's length includes it: "2.5"
    // is stored in four bytes and read back as three characters. The test for 0 keeps empty data
    // from wrapping around to a huge length.
    values[std::string(name, nameSize)] = std::string(reinterpret_cast<char*>(data), dataSize ? dataSize - 1 : 0);
  }
  win::RegCloseKey(key);
  return values;
}

// Missing parent keys are created along the way, so one call with a deep path makes a whole
// branch. A failed assertion leaves only this helper; the calling test goes on.
void CreateKey(win::HKEY root, const std::string& path) {
  win::HKEY key = 0;
  ASSERT_EQ(win::RegCreateKeyEx(root, path, 0, "", 0, win::KEY_ALL_ACCESS, &key, nullptr), 0) << path;
  win::RegCloseKey(key);
}

// Any failure to open counts as absent, whatever the error was.
bool KeyExists(win::HKEY root, const std::string& path) {
  win::HKEY key = 0;
  if (win::RegOpenKeyEx(root, path, 0, win::KEY_QUERY_VALUE, &key) != 0) return false;
  win::RegCloseKey(key);
  return true;
}

// An installation with everything the key can record.
void SetUpFullInstallation() {
  package::TSetupHeader& header = package::SetupHeader;
  header.AppId = "Corvantile Demo";
  header.AppNameWithVersion = "Demo 2.5";
  // Holds a constant on purpose: the key must show "Demo in C:\Program Files\Demo".
  header.UninstallDisplayName = "Demo in {app}";
  header.UninstallDisplayIcon = "{app}\\demo.exe,0";
  header.AppVersion = "2.5";
  header.AppPublisher = "Demo Makers";
  header.PublisherLink = "https://demo.example/";
  header.SupportLink = "https://demo.example/help";
  header.UpdatesLink = "https://demo.example/updates";
  header.Options.Include(package::shAskUserInfo);
  startup::UninstallKeyName = "Corvantile Demo";
  startup::WizardDirValue = "C:\\Program Files\\Demo";
  startup::WizardGroupValue = "Demo";
  startup::UserInfoName = "Ada";
  startup::UserInfoOrg = "Engines Ltd";
  startup::UninstallExeFilename = "C:\\Program Files\\Demo\\unins000.exe";
  package::TypeEntries.resize(2);
  package::TypeEntries[0].Name = "full";
  package::TypeEntries[1].Name = "custom";
  // An index into TypeEntries, so the type recorded is "custom".
  WizardSetupType = 1;
  package::ComponentEntries.resize(3);
  package::ComponentEntries[0].Name = "main";
  package::ComponentEntries[1].Name = "help";
  package::ComponentEntries[2].Name = "extras";
  // "help" is left over and must be listed as deselected.
  startup::WizardComponents = {"main", "extras"};
  package::TaskEntries.resize(5);
  package::TaskEntries[0].Name = "desktopicon";
  package::TaskEntries[1].Name = "quicklaunch";
  package::TaskEntries[2].Name = "germanonly";
  package::TaskEntries[2].Languages = "german";
  package::TaskEntries[3].Name = "withhelp";
  package::TaskEntries[3].Components = "help";
  package::TaskEntries[4].Name = "associate";
  // Of the three other tasks only "quicklaunch" counts as deselected. "germanonly" does not fit
  // the active language and "withhelp" needs a component that is not selected, so neither appears
  // in any list.
  WizardTasks = {"desktopicon", "associate"};
  startup::HasTasks = true;
}

// The values StoreUninstallKey must write after SetUpFullInstallation. UninstallString is in
// quotes here because the path contains spaces; the user's installation below has none and gets no
// quotes.
TValues FullInstallationValues() {
  return {{"Corvantile: Setup Version", "4.0.11"},
          {"Corvantile: App Path", "C:\\Program Files\\Demo"},
          {"Corvantile: Icon Group", "Demo"},
          {"Corvantile: User", sysops::GetUserNameString()},
          {"Corvantile: Setup Type", "custom"},
          {"Corvantile: Selected Components", "main,extras"},
          {"Corvantile: Deselected Components", "help"},
          {"Corvantile: Selected Tasks", "desktopicon,associate"},
          {"Corvantile: Deselected Tasks", "quicklaunch"},
          {"Corvantile: User Info: Name", "Ada"},
          {"Corvantile: User Info: Organization", "Engines Ltd"},
          {"DisplayName", "Demo in C:\\Program Files\\Demo"},
          {"DisplayIcon", "C:\\Program Files\\Demo\\demo.exe,0"},
          {"UninstallString", "\"C:\\Program Files\\Demo\\unins000.exe\""},
          {"DisplayVersion", "2.5"},
          {"Publisher", "Demo Makers"},
          {"URLInfoAbout", "https://demo.example/"},
          {"HelpLink", "https://demo.example/help"},
          {"URLUpdateInfo", "https://demo.example/updates"}};
}

class UninstallKeyTest : public installtest::TInstallTest {
 protected:
  // The language decides which tasks apply: with "english" active, the German task drops out of
  // both task lists.
  void SetUp() override { package::ActiveLanguageRecord.Name = "english"; }
};

TEST_F(UninstallKeyTest, AnAdministratorsInstallationWritesEveryValueUnderTheMachine) {
  SetUpFullInstallation();
  // Chooses the root: the machine's for an administrator, the user's otherwise.
  startup::IsAdmin = true;
  StoreUninstallKey(Run);

  // The key's name is the uninstall key name with "_cv1" added. UninstallKeyPath gives the path
  // without the root.
  const std::string path = std::string(Uninstall) + "\\Corvantile Demo_cv1";
  EXPECT_EQ(UninstallKeyPath(), path);
  EXPECT_EQ(ValuesOf(win::HKEY_LOCAL_MACHINE, path), FullInstallationValues());
  EXPECT_FALSE(KeyExists(win::HKEY_CURRENT_USER, path));
  // One record covers the whole key, with the root kept in the record's number, so undoing needs
  // no list of the values.
  EXPECT_EQ(Logged(), (std::vector<TRecordView>{{uninstlog::utRegRemoveKeyTree, {path}, win::HKEY_LOCAL_MACHINE}}));

  Run.UninstLog.UndoRecords(false, {});
  EXPECT_FALSE(KeyExists(win::HKEY_LOCAL_MACHINE, path));
}

// The optional values are left out when the installation has nothing for them, but App Path and
// Icon Group are written even when empty. The display name falls back to AppNameWithVersion, which
// is taken literally: its "{app}" stays as it is.
TEST_F(UninstallKeyTest, AUsersInstallationWritesOnlyTheValuesItHas) {
  package::SetupHeader.AppNameWithVersion = "Plain {app} 1.0";
  startup::UninstallKeyName = "Plain";
  startup::UninstallExeFilename = "C:\\Plain\\unins000.exe";
  startup::IsAdmin = false;
  StoreUninstallKey(Run);

  const std::string path = std::string(Uninstall) + "\\Plain_cv1";
  EXPECT_EQ(ValuesOf(win::HKEY_CURRENT_USER, path), (TValues{{"Corvantile: Setup Version", "4.0.11"},
                                                             {"Corvantile: App Path", ""},
                                                             {"Corvantile: Icon Group", ""},
                                                             {"Corvantile: User", sysops::GetUserNameString()},
                                                             {"DisplayName", "Plain {app} 1.0"},
                                                             {"UninstallString", "C:\\Plain\\unins000.exe"}}));
  EXPECT_FALSE(KeyExists(win::HKEY_LOCAL_MACHINE, path));
  EXPECT_EQ(Logged(), (std::vector<TRecordView>{{uninstlog::utRegRemoveKeyTree, {path}, win::HKEY_CURRENT_USER}}));
}

TEST_F(UninstallKeyTest, TheDisplayNameIsCutTo63Characters) {
  package::SetupHeader.UninstallDisplayName = std::string(70, 'n');
  startup::UninstallKeyName = "Long";
  StoreUninstallKey(Run);
  // This test does not set IsAdmin, so it looks under whichever root the current value selects. If
  // the value were missing, the lookup would give an empty string and the comparison would fail.
  EXPECT_EQ(ValuesOf(startup::IsAdmin ? win::HKEY_LOCAL_MACHINE : win::HKEY_CURRENT_USER,
                     std::string(Uninstall) + "\\Long_cv1")["DisplayName"],
            std::string(63, 'n'));
}

TEST_F(UninstallKeyTest, OlderKeysOfTheApplicationAreRemovedFromBothRoots) {
  // A key is an older one when the exact application name is followed by "_cv" and one to three
  // digits. The names kept each miss that in one way: four digits, a letter, no digits, another
  // case or another name.
  const std::vector<std::string> removed = {"Demo_cv1", "Demo_cv2", "Demo_cv35", "Demo_cv999"};
  // Key names compare without case, but this application's name with it.
  const std::vector<std::string> kept = {"Demo_cv1000", "Demo_cvx", "Demo_cv", "demo_cv3", "Demo 2_cv1", "Other_cv1"};
  for (win::HKEY root : {win::HKEY_LOCAL_MACHINE, win::HKEY_CURRENT_USER}) {
    // The nested keys make sure that a whole branch is removed, since a key with subkeys cannot be
    // deleted in one plain call.
    for (const std::string& name : removed) CreateKey(root, std::string(Uninstall) + "\\" + name + "\\Sub\\Deeper");
    for (const std::string& name : kept) CreateKey(root, std::string(Uninstall) + "\\" + name);
  }
  startup::UninstallKeyName = "Demo";
  // An administrator's run clears both roots, although it writes its own key only under the
  // machine.
  startup::IsAdmin = true;
  StoreUninstallKey(Run);

  for (win::HKEY root : {win::HKEY_LOCAL_MACHINE, win::HKEY_CURRENT_USER}) {
    SCOPED_TRACE(root);
    for (const std::string& name : kept) EXPECT_TRUE(KeyExists(root, std::string(Uninstall) + "\\" + name)) << name;
    for (const std::string& name : removed) {
      // The new key has the first name again, and nothing of the old one's.
      const bool isNew = root == win::HKEY_LOCAL_MACHINE && name == "Demo_cv1";
      EXPECT_EQ(KeyExists(root, std::string(Uninstall) + "\\" + name), isNew) << name;
      EXPECT_FALSE(KeyExists(root, std::string(Uninstall) + "\\" + name + "\\Sub")) << name;
    }
  }
}

// The user's old key is numbered 2 on purpose. The run writes Demo_cv1 under the user, so an old
// key of that name would seem to have survived.
TEST_F(UninstallKeyTest, AUsersInstallationLeavesTheMachinesKeysAlone) {
  CreateKey(win::HKEY_LOCAL_MACHINE, std::string(Uninstall) + "\\Demo_cv1");
  CreateKey(win::HKEY_CURRENT_USER, std::string(Uninstall) + "\\Demo_cv2");
  startup::UninstallKeyName = "Demo";
  startup::IsAdmin = false;
  StoreUninstallKey(Run);
  EXPECT_TRUE(KeyExists(win::HKEY_LOCAL_MACHINE, std::string(Uninstall) + "\\Demo_cv1"));
  EXPECT_FALSE(KeyExists(win::HKEY_CURRENT_USER, std::string(Uninstall) + "\\Demo_cv2"));
}

// What Wine's own reg prints for the key, run on a copy of a prefix that
// wineboot made.
class UninstallKeyWineTest : public testing::Test {
 protected:
  // Wraps a text in single quotes for the shell. A quote inside closes the string, adds an escaped
  // quote and opens it again: it's becomes 'it'\''s'.
  static std::string Quoted(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
  }
  // Runs reg on the prefix and returns what it printed on standard output. Wine's debug output is
  // turned off and no display is offered, and /reg:32 asks for the 32-bit view of the registry.
  std::string WineRegQuery(const std::string& key) const {
    const std::string environment = "WINEPREFIX=" + Quoted(Prefix.Directory()) +
                                    " WINEDEBUG=-all WINEDLLOVERRIDES=" + Quoted(cvtest::WineTestDllOverrides) +
                                    " DISPLAY= WAYLAND_DISPLAY= ";
    const std::string command = environment + Quoted(Prefix.Wine()->Wine) + " reg query " + Quoted(key) + " /reg:32";
    std::string output;
    if (FILE* pipe = popen(command.c_str(), "r")) {
      char buffer[4096];
      while (std::fgets(buffer, sizeof buffer, pipe)) output += buffer;
      pclose(pipe);
    }
    // Waits until the Wine server for this prefix has ended, so nothing is still using the
    // prefix's files when the test opens it again.
    std::system((environment + Quoted(Prefix.Wine()->Server) + " -w").c_str());
    return output;
  }
  // "    Name    REG_SZ    Data" lines of reg's output.
  static TValues ParseQuery(const std::string& output) {
    TValues values;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
      // Wine's reg ends its lines with CR LF, and getline removes only the LF; the CR would
      // otherwise stay at the end of every value.
      if (!line.empty() && line.back() == '\r') line.pop_back();
      const std::size_t type = line.find("    REG_SZ    ");
      // Passes over the line that names the key, which is not indented, and the blank lines.
      if (line.rfind("    ", 0) != 0 || type == std::string::npos) continue;
      // The separator is 14 characters long: four spaces, REG_SZ and four spaces. For "
      // Publisher    REG_SZ    Demo Makers" it is found at 13, so the name is the 9 characters
      // from 4 and the data starts at 27.
      values[line.substr(4, type - 4)] = line.substr(type + 14);
    }
    return values;
  }

  installtest::TEngineStateScope State;
  sysopstest::WineTestPrefix Prefix;
  install::TInstallRun Run;
};

TEST_F(UninstallKeyWineTest, WineReadsTheKey) {
  // Comes first, so that nothing is set up or written on a machine without Wine.
  if (!Prefix.Wine()) GTEST_SKIP() << "Wine is not installed: the key is not read back by Wine's reg";
  installtest::LoadEnglishMessages();
  package::ActiveLanguageRecord.Name = "english";
  SetUpFullInstallation();
  startup::IsAdmin = true;
  const TValues expected = FullInstallationValues();
  StoreUninstallKey(Run);
  // The engine must let go of the prefix before Wine runs on it, so that reg finds the finished
  // key in the prefix's files.
  Prefix.Close();

  const std::string output =
      WineRegQuery("HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Corvantile Demo_cv1");
  TValues read = ParseQuery(output);
  // Wine's user is whoever runs the tests; the engine wrote its own answer.
  EXPECT_EQ(read.size(), expected.size()) << output;
  for (const auto& [name, value] : expected) {
    // Left out of the comparison by value, but still counted in the size check above.
    if (name == "Corvantile: User") continue;
    // A name that is missing from the output reads as an empty string and fails here with reg's
    // full output.
    EXPECT_EQ(read[name], value) << name << "\n" << output;
  }
  // Opened again so that the fixture is taken down with the prefix in the state it was set up in.
  Prefix.Open();
}

}  // namespace
}  // namespace install
