// The environment the engine sees must be the one Wine gives its programs in
// the same prefix: the expectations of the prefix built by Wine are what
// `wine cmd /c set` printed for it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "win/Constants.h"
#include "win/prefix/EnvironmentBlock.h"

namespace {

using namespace win;
using namespace win::prefix;

// Setting a name that exists in another case replaces its entry, spelling included, and does not
// add a second one. Remove tells whether there was anything to remove, so the second call returns
// false.
TEST(EnvironmentBlock, NamesAreCaseInsensitiveAndTakeTheCaseLastSet) {
  EnvironmentBlock block;
  ASSERT_TRUE(block.Set("OS", "Windows_NT"));
  EXPECT_EQ(block.Get("os"), "Windows_NT");
  ASSERT_TRUE(block.Set("os", "changed"));
  EXPECT_EQ(block.Entries(), std::vector<std::string>{"os=changed"});
  EXPECT_TRUE(block.Remove("Os"));
  EXPECT_FALSE(block.Get("OS"));
  EXPECT_FALSE(block.Remove("OS"));
}

// An equals sign is refused inside a name but allowed as its first character, which the per-drive
// directory entries such as "=C:" rely on.
TEST(EnvironmentBlock, RefusesNamesWindowsRefuses) {
  EnvironmentBlock block;
  EXPECT_FALSE(block.Set("", "x"));
  EXPECT_FALSE(block.Set("A=B", "x"));
  EXPECT_TRUE(block.Set("=C:", "C:\\windows"));  // the current directory of drive C
  // An empty value is a real entry: Get returns an empty string for it, and not the empty optional
  // that a missing name gives.
  EXPECT_TRUE(block.Set("EMPTY", ""));
  EXPECT_EQ(block.Get("EMPTY"), "");
}

// The underscore shows which case is used for sorting: it comes after the capital letters but
// before the small ones, so "_under" is last only if the names are compared in upper case.
// "CommonProgramFiles" precedes "COMPUTERNAME" because M comes before P.
TEST(EnvironmentBlock, EntriesAreSortedByUpperCasedName) {
  EnvironmentBlock block;
  for (const char* name : {"windir", "_under", "COMPUTERNAME", "CommonProgramFiles", "ComSpec"}) block.Set(name, "v");
  EXPECT_EQ(block.Entries(), (std::vector<std::string>{"CommonProgramFiles=v", "COMPUTERNAME=v", "ComSpec=v",
                                                       "windir=v", "_under=v"}));
}

// A defined name is replaced whatever its case. For an undefined one only the text before its
// closing percent sign is copied: "%X%B%" gives "%X", and the rest, "%B%", is then expanded to
// "bee".
TEST(EnvironmentBlock, ExpandsAsExpandEnvironmentStrings) {
  EnvironmentBlock block;
  block.Set("FOO", "bar");
  block.Set("B", "bee");
  struct Case {
    const char* Text;
    const char* Expanded;
  } cases[] = {
      {"%FOO%\\sub", "bar\\sub"},
      {"%foo%", "bar"},
      {"%UNDEFINED%\\y", "%UNDEFINED%\\y"},
      {"%%", "%%"},
      {"100%", "100%"},
      {"%FOO%%B%", "barbee"},
      {"%X%B%", "%Xbee"},  // the closing % of an undefined name opens the next one
      {"no variables", "no variables"},
  };
  for (const Case& c : cases) EXPECT_EQ(block.Expand(c.Text), c.Expanded) << c.Text;
}

// Builds an environment from three inputs a test can set one by one: the host variables, the
// registry values in Keys, and Facts about user, machine and process. No real registry is read.
class BuildEnvironmentTest : public ::testing::Test {
 protected:
  static constexpr const char* SessionManager = "System\\CurrentControlSet\\Control\\Session Manager\\Environment";

  void SetString(HKEY root, const std::string& key, const std::string& name, const std::string& text,
                 DWORD type = REG_SZ) {
    // The terminator is part of the data, as in stored registry strings. Values are appended, so
    // they keep the order of the calls, and a second value of the same name does not replace the
    // first.
    Keys[{root, key}].push_back({name, type, text + '\0'});
  }
  void SetExpand(HKEY root, const std::string& key, const std::string& name, const std::string& text) {
    SetString(root, key, name, text, REG_EXPAND_SZ);
  }

  // The values of a prefix Wine 8 made for the user root on the host "vm".
  void SetWinePrefix() {
    // The value refers to %SystemRoot%, which this key does not define, so the builder has to set
    // SystemRoot before it expands the key.
    SetExpand(HKEY_LOCAL_MACHINE, SessionManager, "ComSpec", "%SystemRoot%\\system32\\cmd.exe");
    SetString(HKEY_LOCAL_MACHINE, SessionManager, "NUMBER_OF_PROCESSORS", "16");
    SetString(HKEY_LOCAL_MACHINE, SessionManager, "OS", "Windows_NT");
    SetExpand(HKEY_LOCAL_MACHINE, SessionManager, "PATH",
              "%SystemRoot%\\system32;%SystemRoot%;%SystemRoot%\\system32\\wbem;"
              "%SystemRoot%\\system32\\WindowsPowershell\\v1.0");
    SetString(HKEY_LOCAL_MACHINE, SessionManager, "PROCESSOR_ARCHITECTURE", "AMD64");
    SetExpand(HKEY_LOCAL_MACHINE, SessionManager, "TEMP", "%SystemRoot%\\temp");
    SetExpand(HKEY_LOCAL_MACHINE, SessionManager, "TMP", "%SystemRoot%\\temp");
    SetExpand(HKEY_LOCAL_MACHINE, SessionManager, "windir", "%SystemRoot%");
    // The user's TEMP and TMP must win over those of the machine set just above, so the user key
    // has to be applied later.
    SetString(HKEY_CURRENT_USER, "Environment", "TEMP", "C:\\users\\root\\Temp");
    SetString(HKEY_CURRENT_USER, "Environment", "TMP", "C:\\users\\root\\Temp");
    // HOMESHARE is empty on purpose: an empty registry value must not show up in the result.
    for (auto [name, value] : std::vector<std::pair<const char*, const char*>>{
             {"APPDATA", "C:\\users\\root\\AppData\\Roaming"},
             {"CLIENTNAME", "Console"},
             {"HOMEDRIVE", "C:"},
             {"HOMEPATH", "\\users\\root"},
             {"HOMESHARE", ""},
             {"LOCALAPPDATA", "C:\\users\\root\\AppData\\Local"},
             {"LOGONSERVER", "\\\\VM"},
             {"SESSIONNAME", "Console"},
             {"USERDOMAIN", "VM"},
             {"USERNAME", "root"},
             {"USERPROFILE", "C:\\users\\root"}}) {
      SetString(HKEY_CURRENT_USER, "Volatile Environment", name, value);
    }
    const char* current = "Software\\Microsoft\\Windows\\CurrentVersion";
    SetString(HKEY_LOCAL_MACHINE, current, "CommonFilesDir", "C:\\Program Files\\Common Files");
    // The (x86) values are set for every test that uses this prefix, including the one for a
    // 32-bit prefix, which must ignore them.
    SetString(HKEY_LOCAL_MACHINE, current, "CommonFilesDir (x86)", "C:\\Program Files (x86)\\Common Files");
    SetString(HKEY_LOCAL_MACHINE, current, "ProgramFilesDir", "C:\\Program Files");
    SetString(HKEY_LOCAL_MACHINE, current, "ProgramFilesDir (x86)", "C:\\Program Files (x86)");
    const char* profiles = "Software\\Microsoft\\Windows NT\\CurrentVersion\\ProfileList";
    SetExpand(HKEY_LOCAL_MACHINE, profiles, "ProfilesDirectory", "C:\\users");
    SetExpand(HKEY_LOCAL_MACHINE, profiles, "ProgramData", "C:\\ProgramData");
    SetExpand(HKEY_LOCAL_MACHINE, profiles, "Public", "C:\\users\\Public");
  }

  EnvironmentBlock Build(const std::vector<std::string>& host) const {
    // The lookup reads Keys when BuildEnvironment calls it, so all values have to be added before
    // Build. A key that is not there gives an empty list, the same as a key without values.
    KeyValuesLookup lookup = [this](HKEY root, const std::string& subKey) {
      auto found = Keys.find({root, subKey});
      return found == Keys.end() ? std::vector<KeyValueData>() : found->second;
    };
    return BuildEnvironment(host, lookup, Facts);
  }

  std::map<std::pair<HKEY, std::string>, std::vector<KeyValueData>> Keys;
  // The default is a 32-bit program in a 64-bit prefix, since both flags are true. Tests for the
  // other combinations turn one flag off before they call Build.
  EnvironmentFacts Facts{"root", "VM", "/tmp/wp", true, true};
  // Contains one variable for each kind of treatment: PATH is replaced by the registry's, HOME
  // appears only as WINEHOMEDIR, and USER and LANG pass unchanged.
  const std::vector<std::string> CleanHost{"PATH=/usr/bin:/bin", "HOME=/root", "USER=root", "LANG=C.UTF-8"};
};

// Compares the complete block, so a variable too many fails as well as a missing one. The list has
// to stay sorted by upper-cased name, the order in which Entries returns it.
TEST_F(BuildEnvironmentTest, GivesWhatWineGivesA64BitProgram) {
  SetWinePrefix();
  Facts.ThirtyTwoBitProcess = false;
  EnvironmentBlock block = Build(CleanHost);
  std::vector<std::pair<const char*, const char*>> expected = {
      {"ALLUSERSPROFILE", "C:\\ProgramData"},
      {"APPDATA", "C:\\users\\root\\AppData\\Roaming"},
      {"CLIENTNAME", "Console"},
      {"CommonProgramFiles", "C:\\Program Files\\Common Files"},
      {"CommonProgramFiles(x86)", "C:\\Program Files (x86)\\Common Files"},
      {"CommonProgramW6432", "C:\\Program Files\\Common Files"},
      {"COMPUTERNAME", "VM"},
      {"ComSpec", "C:\\windows\\system32\\cmd.exe"},
      {"HOMEDRIVE", "C:"},
      {"HOMEPATH", "\\users\\root"},
      {"LANG", "C.UTF-8"},
      {"LOCALAPPDATA", "C:\\users\\root\\AppData\\Local"},
      {"LOGONSERVER", "\\\\VM"},
      {"NUMBER_OF_PROCESSORS", "16"},
      {"OS", "Windows_NT"},
      {"PATH",
       "C:\\windows\\system32;C:\\windows;C:\\windows\\system32\\wbem;C:\\windows\\system32\\WindowsPowershell\\v1.0"},
      {"PROCESSOR_ARCHITECTURE", "AMD64"},
      {"ProgramData", "C:\\ProgramData"},
      {"ProgramFiles", "C:\\Program Files"},
      {"ProgramFiles(x86)", "C:\\Program Files (x86)"},
      {"ProgramW6432", "C:\\Program Files"},
      {"PUBLIC", "C:\\users\\Public"},
      {"SESSIONNAME", "Console"},
      {"SystemDrive", "C:"},
      {"SystemRoot", "C:\\windows"},
      {"TEMP", "C:\\users\\root\\Temp"},
      {"TMP", "C:\\users\\root\\Temp"},
      {"USER", "root"},
      {"USERDOMAIN", "VM"},
      {"USERNAME", "root"},
      {"USERPROFILE", "C:\\users\\root"},
      {"windir", "C:\\windows"},
      {"WINECONFIGDIR", "\\??\\Z:\\tmp\\wp"},
      {"WINEHOMEDIR", "\\??\\Z:\\root"},
      {"WINEUSERNAME", "root"},
  };
  std::vector<std::string> entries;
  // Entries returns joined "name=value" strings, so the pairs are brought into that form.
  for (auto [name, value] : expected) entries.push_back(std::string(name) + "=" + value);
  EXPECT_EQ(block.Entries(), entries);
}

// The plain names lead to the (x86) folders, and ProgramW6432 keeps the 64-bit one. The registry's
// AMD64 moves to PROCESSOR_ARCHITEW6432, while PROCESSOR_ARCHITECTURE says x86.
TEST_F(BuildEnvironmentTest, AThirtyTwoBitProgramSeesTheWow64View) {
  SetWinePrefix();
  EnvironmentBlock block = Build(CleanHost);
  EXPECT_EQ(block.Get("ProgramFiles"), "C:\\Program Files (x86)");
  EXPECT_EQ(block.Get("CommonProgramFiles"), "C:\\Program Files (x86)\\Common Files");
  EXPECT_EQ(block.Get("ProgramW6432"), "C:\\Program Files");
  EXPECT_EQ(block.Get("PROCESSOR_ARCHITECTURE"), "x86");
  EXPECT_EQ(block.Get("PROCESSOR_ARCHITEW6432"), "AMD64");
}

// The process is still a 32-bit one, but without a 64-bit side there is nothing to tell apart. The
// variables that name the other side must be absent, not empty.
TEST_F(BuildEnvironmentTest, AWin32PrefixHasOneProgramFiles) {
  SetWinePrefix();
  Facts.Win64Prefix = false;
  EnvironmentBlock block = Build(CleanHost);
  EXPECT_EQ(block.Get("ProgramFiles"), "C:\\Program Files");
  EXPECT_EQ(block.Get("CommonProgramFiles"), "C:\\Program Files\\Common Files");
  EXPECT_FALSE(block.Get("ProgramFiles(x86)"));
  EXPECT_FALSE(block.Get("ProgramW6432"));
  EXPECT_FALSE(block.Get("PROCESSOR_ARCHITEW6432"));
}

// Mixes host variables that pass, that are held back, that the registry or the profile overrides,
// and two entries that are not proper "name=value" pairs.
TEST_F(BuildEnvironmentTest, HostVariablesPassExceptThoseWineKeepsBack) {
  SetWinePrefix();
  EnvironmentBlock block = Build({"PATH=/usr/bin", "HOME=/root", "PWD=/tmp", "TEMP=/tmp/t", "TMP=/tmp/u",
                                  "QT_SCALE=2", "VK_ICD=x", "FOO=bar", "home=/lower", "EMPTY=", "OS=Linux",
                                  "USERPROFILE=/home/root", "ProgramFiles=/pf", "WINEPATH=D:\\wp1;D:\\wp2",
                                  "NOEQUALS", "=bad"});
  EXPECT_EQ(block.Get("FOO"), "bar");
  EXPECT_EQ(block.Get("home"), "/lower");  // Wine compares the names it keeps back with their case
  EXPECT_EQ(block.Get("EMPTY"), "");
  // WINEPATH is not visible under its own name. "NOEQUALS" has no equals sign and so gives no
  // variable.
  for (const char* kept : {"PWD", "QT_SCALE", "VK_ICD", "WINEPATH", "NOEQUALS"}) EXPECT_FALSE(block.Get(kept)) << kept;
  EXPECT_EQ(block.Get("TEMP"), "C:\\users\\root\\Temp");
  EXPECT_EQ(block.Get("OS"), "Windows_NT");
  EXPECT_EQ(block.Get("USERPROFILE"), "C:\\users\\root");
  EXPECT_EQ(block.Get("ProgramFiles"), "C:\\Program Files (x86)");
  // The directories of WINEPATH are put in front of the registry's PATH, and the host's /usr/bin
  // appears nowhere.
  EXPECT_EQ(block.Get("PATH"), "D:\\wp1;D:\\wp2;C:\\windows\\system32;C:\\windows;C:\\windows\\system32\\wbem;"
                               "C:\\windows\\system32\\WindowsPowershell\\v1.0");
}

// Each value added here depends on what was set before it, so the test fails if the builder
// changes the order of its steps.
TEST_F(BuildEnvironmentTest, RegistryValuesOverlayInWinesOrder) {
  SetWinePrefix();
  // All three names must be known by the time the machine key is expanded. USERNAME must already
  // be the real user by then, since the result holds "root" and not the "hostname" from the host.
  SetExpand(HKEY_LOCAL_MACHINE, SessionManager, "LMONLY", "%USERNAME%|%windir%|%ALLUSERSPROFILE%");
  SetExpand(HKEY_CURRENT_USER, "Environment", "MYX", "%FOO%\\sub");
  SetExpand(HKEY_CURRENT_USER, "Environment", "MYY", "%UNDEFINED%\\y;%%;%foo%");
  // PATH is the exception among the user's values: it is appended to the machine's PATH after a
  // semicolon and does not replace it. USERPROFILE and APPDATA have to be set before it is
  // expanded.
  SetExpand(HKEY_CURRENT_USER, "Environment", "PATH", "%USERPROFILE%\\bin;%APPDATA%\\x");
  SetString(HKEY_CURRENT_USER, "Environment", "os", "hkcu-os");
  SetString(HKEY_CURRENT_USER, "Environment", "EMPTYV", "");
  // Refers to MYX, an expandable value added before it, and to ZZSZ, a plain one added after it.
  // Plain values are set in a first pass, so ZZSZ is "sz" already, then MYX becomes "bar\sub" and
  // this one "[bar\sub][sz]".
  SetExpand(HKEY_CURRENT_USER, "Environment", "USEMYX", "[%MYX%][%ZZSZ%]");
  SetString(HKEY_CURRENT_USER, "Environment", "ZZSZ", "sz");
  // Added directly because SetString would append a terminator to the four bytes. A value that is
  // no string must not become a variable.
  Keys[{HKEY_CURRENT_USER, "Environment"}].push_back({"NUM", REG_DWORD, std::string("\5\0\0\0", 4)});
  EnvironmentBlock block = Build({"FOO=bar", "USERNAME=hostname"});

  EXPECT_EQ(block.Get("LMONLY"), "root|C:\\windows|C:\\ProgramData");
  EXPECT_EQ(block.Get("MYX"), "bar\\sub");
  EXPECT_EQ(block.Get("MYY"), "%UNDEFINED%\\y;%%;bar");
  EXPECT_EQ(block.Get("USEMYX"), "[bar\\sub][sz]");  // a key's REG_SZ values come first
  EXPECT_EQ(block.Get("PATH"),
            "C:\\windows\\system32;C:\\windows;C:\\windows\\system32\\wbem;C:\\windows\\system32\\WindowsPowershell\\"
            "v1.0;C:\\users\\root\\bin;C:\\users\\root\\AppData\\Roaming\\x");
  EXPECT_EQ(block.Get("OS"), "hkcu-os");
  // Empty registry strings set nothing, unlike empty host variables, which the test above sees
  // pass.
  EXPECT_FALSE(block.Get("EMPTYV"));
  EXPECT_FALSE(block.Get("HOMESHARE"));
  EXPECT_FALSE(block.Get("NUM"));
  std::vector<std::string> entries = block.Entries();
  // Get ignores case and would find either spelling, so the new one, "os", has to be looked for
  // among the entries.
  EXPECT_NE(std::find(entries.begin(), entries.end(), "os=hkcu-os"), entries.end());
}

// Wine rewrites Volatile Environment at each session start: what an earlier
// session of another user left there is not what a program now sees.
TEST_F(BuildEnvironmentTest, TheCurrentUserBeatsAStaleVolatileEnvironment) {
  SetWinePrefix();
  // Only the facts change. The registry still holds the values for root and VM, so each result
  // below shows which of the two sources wins.
  Facts.UserName = "carol";
  Facts.ComputerName = "BOX";
  EnvironmentBlock block = Build(CleanHost);
  EXPECT_EQ(block.Get("USERNAME"), "carol");
  EXPECT_EQ(block.Get("USERPROFILE"), "C:\\users\\carol");
  EXPECT_EQ(block.Get("HOMEPATH"), "\\users\\carol");
  // The whole path follows the new user: the stale value in the registry still names root's
  // folder.
  EXPECT_EQ(block.Get("APPDATA"), "C:\\users\\carol\\AppData\\Roaming");
  EXPECT_EQ(block.Get("LOCALAPPDATA"), "C:\\users\\carol\\AppData\\Local");
  EXPECT_EQ(block.Get("COMPUTERNAME"), "BOX");
  EXPECT_EQ(block.Get("LOGONSERVER"), "\\\\BOX");
  EXPECT_EQ(block.Get("WINEUSERNAME"), "carol");
}

// A prefix without Wine's profile and folder values still gets Windows paths.
TEST_F(BuildEnvironmentTest, AnEmptyRegistryGivesWinesDefaults) {
  // Keys stays empty, so apart from the host variables and Facts everything here comes from
  // built-in defaults. The flags are still those of a 32-bit program in a 64-bit prefix.
  EnvironmentBlock block = Build({"HOME=/root", "PATH=/usr/bin", "TEMP=/tmp"});
  EXPECT_EQ(block.Get("USERPROFILE"), "C:\\users\\root");
  EXPECT_EQ(block.Get("ALLUSERSPROFILE"), "C:\\ProgramData");
  EXPECT_EQ(block.Get("PUBLIC"), "C:\\users\\Public");
  EXPECT_EQ(block.Get("ProgramFiles"), "C:\\Program Files (x86)");
  EXPECT_EQ(block.Get("CommonProgramW6432"), "C:\\Program Files\\Common Files");
  EXPECT_EQ(block.Get("SystemRoot"), "C:\\windows");
  // The host's PATH is dropped even though the registry offers nothing in its place.
  EXPECT_FALSE(block.Get("PATH"));
  EXPECT_FALSE(block.Get("TEMP")) << "no host path may leak in";
}

TEST(ReadHostEnvironment, ConvertsToTheAnsiCodePage) {
  ASSERT_EQ(setenv("CV_ENV_TEST", "caf\xc3\xa9", 1), 0);
  std::vector<std::string> entries = ReadHostEnvironment(CodePage(1252));
  // Removed before the check, so that the variable does not stay in the process for later tests.
  // The entries are strings of their own and are not affected.
  unsetenv("CV_ENV_TEST");
  // The two UTF-8 bytes C3 A9 become the single byte E9 in code page 1252.
  EXPECT_NE(std::find(entries.begin(), entries.end(), "CV_ENV_TEST=caf\xe9"), entries.end());
}

}  // namespace
