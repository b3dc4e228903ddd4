// Constants against a prefix whose registry, INI files, environment and
// command line the test knows: a table of expansions, the edge cases of the
// syntax, and every error text.
#include "startup/Constants.h"

#include <gtest/gtest.h>

#include "StartupTestSupport.h"
#include "startup/DirectoryConstants.h"
#include "startup/SetupErrors.h"
#include "startup/ShellFolderLibrary.h"
#include "startup/VersionText.h"
#include "support/TempPrefix.h"
#include "win/Api.h"

namespace startup {
namespace {

using package::TMessageId;

// Creates the key if it is missing and writes the bytes exactly as given, so a caller with a
// string value adds the closing null itself, through Sz. The ASSERT macros need a function that
// returns void, and a failed one leaves only this function: the fixture's constructor would carry
// on with its next value.
void SetValue(win::HKEY root, const std::string& subKey, const std::string& name, win::DWORD type,
              const std::string& data) {
  win::HKEY key = 0;
  ASSERT_EQ(win::RegCreateKeyEx(root, subKey, 0, "", 0, win::KEY_SET_VALUE, &key, nullptr), 0);
  ASSERT_EQ(win::RegSetValueEx(key, name, 0, type, reinterpret_cast<const win::BYTE*>(data.data()),
                               static_cast<win::DWORD>(data.size())),
            0);
  win::RegCloseKey(key);
}

// Appending the literal "\0" would add nothing, because a C string ends at its first null. The
// one-character std::string adds a null that size() counts, so Sz("") is one byte long.
std::string Sz(const std::string& text) { return text + std::string(1, '\0'); }

class ConstantsTest : public ::testing::Test {
 protected:
  // /DIR stands twice, in different case, to show that the first match wins: {param:dir|x} gives
  // D:\Prog. The quotes around /Group keep the blank inside one parameter, and /Empty= has a
  // value, though an empty one.
  ConstantsTest()
      : Prefix(cvtest::TempPrefixOptions{true, "\"C:\\setup.exe\" /Silent /DIR=D:\\Prog /dir=E:\\Second "
                                               "\"/Group=Some Group\" /Empty="}) {
    SetValue(win::HKEY_LOCAL_MACHINE, "Software\\CvTest", "Path", win::REG_SZ, Sz("C:\\Known"));
    SetValue(win::HKEY_LOCAL_MACHINE, "Software\\CvTest", "Expand", win::REG_EXPAND_SZ, Sz("%SystemRoot%\\x"));
    SetValue(win::HKEY_LOCAL_MACHINE, "Software\\CvTest", "Empty", win::REG_SZ, Sz(""));
    // The explicit length keeps all four bytes of the number. Without it the string would stop at
    // the first null and hold one byte.
    SetValue(win::HKEY_LOCAL_MACHINE, "Software\\CvTest", "Number", win::REG_DWORD, std::string("\x05\0\0\0", 4));
    // A comma separates key and value name in a reg constant, so this name can only be reached
    // with the comma written as %2c.
    SetValue(win::HKEY_LOCAL_MACHINE, "Software\\CvTest", "Comma,Name", win::REG_SZ, Sz("commas"));
    // The empty name is the key's default value, read by the case that ends in "Sub,}".
    SetValue(win::HKEY_CURRENT_USER, "Software\\CvTest\\Sub", "", win::REG_SZ, Sz("user default"));
    SetValue(win::HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion", "RegisteredOwner",
             win::REG_SZ, Sz("Tess Tester"));
    // The percent signs must come back as they are, although the type is REG_EXPAND_SZ: the value
    // is read without expanding environment variables.
    SetValue(win::HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion", "RegisteredOrganization",
             win::REG_EXPAND_SZ, Sz("Testing %Ltd%"));
    EXPECT_TRUE(win::WritePrivateProfileString("Section", "Key", "ini value", "C:\\test.ini"));
    EXPECT_TRUE(win::WriteProfileString("Desktop", "Wallpaper", "C:\\wall.bmp"));
    // A value that looks like a constant shows that the result of an expansion is not expanded
    // again.
    EXPECT_TRUE(win::SetEnvironmentVariable("CVBRACES", "{app}"));
    EXPECT_TRUE(win::SetEnvironmentVariable("CVNAME", "Path"));

    package::MessageTable[TMessageId::InternalError] = "Internal error: %1";
    ReadWindowsVersion();
    IsAdmin = true;
    InitDirectoryConstants([] { LoadShellFolderLibrary(); });
    // {app} takes its value from here; while this is empty, expanding {app} is an error.
    WizardDirValue = "C:\\Program Files\\App";
  }

  // The internal error's detail text, or what a plain failure says.
  static std::string ErrorOf(const std::string& s, const TCustomConstants& custom = {}) {
    try {
      ExpandConstantEx(s, custom);
    } catch (const std::exception& error) {
      std::string text = error.what();
      const std::string prefix = "Internal error: ";
      // rfind with position 0 matches only at the very start. "Internal error: Unclosed constant"
      // becomes "Unclosed constant", and any other text gets "plain: " in front, so a test can
      // tell the two kinds of failure apart.
      return text.rfind(prefix, 0) == 0 ? text.substr(prefix.size()) : "plain: " + text;
    }
    return "no error";
  }

  // Declared before Prefix, so it is constructed first and destroyed last.
  startuptest::TEngineStateScope State;
  cvtest::TempPrefix Prefix;
};

// The part after "|" is a default for a value that is missing or of the wrong type, not for an
// empty one. Thus the existing value Empty gives "" although {pf} is offered, while the DWORD
// Number gives "not a string". Likewise /Empty= gives "", but /Silent, which has no "=", gives its
// default.
TEST_F(ConstantsTest, ExpansionsAgainstTheMachine) {
  char computer[16] = {};
  // Capacity going in: 15 characters and the closing null.
  win::DWORD size = sizeof computer;
  ASSERT_TRUE(win::GetComputerName(computer, &size));
  struct Case {
    std::string Text;
    std::string Value;
  };
  // Inner constants are expanded first: {%CVNAME|Expand} becomes "Path", which then names the
  // registry value. Escapes are decoded before a default is expanded, so %7bsd%7d turns into {sd}
  // and then "C:". An ini file name that expands to nothing reads the profile written by
  // WriteProfileString, whereas one left out in the text is a parse error. A stray "%" in an
  // environment name gives an empty string, neither an error nor the default.
  const Case cases[] = {
      {"{app}\\bin", "C:\\Program Files\\App\\bin"},
      {"{win}|{sys}|{sd}", "C:\\windows|C:\\windows\\system32|C:"},
      {"{pf}|{cf}", "C:\\Program Files (x86)|C:\\Program Files (x86)\\Common Files"},
      {"{dao}", "C:\\Program Files (x86)\\Common Files\\Microsoft Shared\\DAO"},
      {"{cmd}", "C:\\windows\\system32\\cmd.exe"},
      {"{src}|{srcexe}", "|"},
      {"{tmp}", TempDir},
      {"{computername}|{username}", std::string(computer) + "|tester"},
      {"{sysuserinfoname}|{sysuserinfoorg}", "Tess Tester|Testing %Ltd%"},
      {"{\\}", "\\"},
      {"{hwnd}|{wizardhwnd}|{groupname}|{group}|{language}", "0|0|||"},
      {"{userappdata}|{commonappdata}", "C:\\users\\tester\\AppData\\Roaming|C:\\ProgramData"},
      {"{userdesktop}|{commondesktop}", "C:\\users\\tester\\Desktop|C:\\users\\Public\\Desktop"},
      {"{fonts}|{sendto}", "C:\\windows\\Fonts|C:\\users\\tester\\AppData\\Roaming\\Microsoft\\Windows\\SendTo"},
      {"{reg:HKLM\\Software\\CvTest,Path}", "C:\\Known"},
      {"{reg:hklm\\software\\cvtest,Expand|x}", "%SystemRoot%\\x"},
      {"{reg:HKLM\\Software\\CvTest,Empty|{pf}}", ""},
      {"{reg:HKLM\\Software\\Missing,Path|{pf}}", "C:\\Program Files (x86)"},
      {"{reg:HKLM\\Software\\CvTest,Missing|dflt}", "dflt"},
      {"{reg:HKLM\\Software\\CvTest,Number|not a string}", "not a string"},
      {"{reg:HKLM\\Software\\CvTest,Comma%2cName}", "commas"},
      {"{reg:HKCU\\Software\\CvTest\\Sub,}", "user default"},
      {"{reg:HKLM\\Software\\CvTest,{%CVNAME|Expand}}", "C:\\Known"},
      {"{reg:HKLM\\Software\\CvTest,Missing|%7bsd%7d}", "C:"},
      {"{ini:C:\\test.ini,Section,Key|d}", "ini value"},
      {"{ini:C:\\test.ini,Section,Nope|d %7c e}", "d | e"},
      {"{ini:{%UNSET_CVTEST},Desktop,Wallpaper}", "C:\\wall.bmp"},
      {"{%CVNAME}", "Path"},
      {"{%CVBRACES}", "{app}"},
      {"{%UNSET_CVTEST|{sd}\\x}", "C:\\x"},
      {"{%UNSET_CVTEST%3b|none}", "none"},
      {"{%PATH%|none}", ""},
      {"{param:dir|x}", "D:\\Prog"},
      {"{param:GROUP}", "Some Group"},
      {"{param:Empty|x}", ""},
      {"{param:Silent|not=}", "not="},
      {"{param:missing|{sd}}", "C:"},
      {"{drive:C:\\x\\y}|{drive:\\\\server\\share\\x}|{drive:x\\y}|{drive:{app}}",
       "C:|\\\\server\\share||C:"},
  };
  // The search for /Name=value parameters starts here, at the first one after the program's own
  // path.
  FirstSwitchIndex = 1;
  for (const Case& c : cases) {
    // The try block sits inside the loop, so a case that throws is reported with its text and the
    // remaining cases still run.
    try {
      EXPECT_EQ(ExpandConstant(c.Text), c.Value) << c.Text;
    } catch (const std::exception& error) {
      ADD_FAILURE() << c.Text << ": " << error.what();
    }
  }
}

TEST_F(ConstantsTest, SyntaxEdges) {
  // With a value that ends in a backslash, one directly following backslash is dropped:
  // {app}\Readme.txt gives C:\Readme.txt. Only one goes, so two in the text leave two in the
  // result.
  WizardDirValue = "C:\\";
  struct Case {
    std::string Text;
    std::string Value;
  };
  // Only an opening brace needs doubling. A closing brace outside a constant stands for itself,
  // which is why "{{app}" gives "{app}".
  const Case cases[] = {
      {"{{app}", "{app}"},
      {"a}b", "a}b"},
      {"{{", "{"},
      {"}", "}"},
      {"{app}\\Readme.txt", "C:\\Readme.txt"},
      {"{app}\\\\x", "C:\\\\x"},
      {"{app}x", "C:\\x"},
      // The value is never scanned again: its braces and backslashes stay.
      {"{%CVBRACES}{%CVBRACES}", "{app}{app}"},
      // A literal brace inside a parameter is "{{", or "%7b" when it starts a constant.
      {"{reg:HKLM\\Software\\Missing,X|a{{b}", "a{b"},
      {"{reg:HKLM\\Software\\Missing,X|%7bsd%7d}", "C:"},
      {"{reg:HKLM\\Software\\Missing,X|%7d}", "}"},
      {"{reg:HKLM\\Software\\Missing,X|100%25}", "100%"},
  };
  for (const Case& c : cases) EXPECT_EQ(ExpandConstant(c.Text), c.Value) << c.Text;
}

TEST_F(ConstantsTest, LeadBytesAreSteppedOverWhole) {
  for (std::size_t lead = 0x81; lead <= 0xFE; ++lead) package::SetupHeader.LeadBytes.SetBit(lead, true);
  // The trail bytes 0x7B, 0x7D and 0x5C are no braces and no backslash.
  EXPECT_EQ(ExpandConstant("\x81{x\x82}"), "\x81{x\x82}");
  // The value's last byte is 0x5C, but as the second half of a double-byte character it is no
  // backslash, so the one after {v} is kept. The next line has a real backslash at the end, and
  // there one of the two goes.
  EXPECT_EQ(ExpandConstantEx("{v}\\y", {{"v", "\x81\\"}}), "\x81\\\\y");
  EXPECT_EQ(ExpandConstantEx("{v}\\y", {{"v", "a\\"}}), "a\\y");
  EXPECT_EQ(ExpandConstant("{reg:HKLM\\Software\\Missing,X|\x81|}"), "\x81|");
  // The lead byte takes the closing brace as its trail byte, which leaves the constant without an
  // end.
  EXPECT_EQ(ErrorOf("{reg:HKLM\\Software\\Missing,X\x81}"), "Unclosed constant");
  // A lead byte at the very end stands alone.
  EXPECT_EQ(ExpandConstant("a\x81"), "a\x81");
}

TEST_F(ConstantsTest, CustomConstantsComeLast) {
  // A name listed twice gives its first value, and a built-in name cannot be replaced: "app" and
  // "sd" here must not be used.
  const TCustomConstants custom = {{"olddata", "old"}, {"break", std::string(1, '\0')}, {"olddata", "second"},
                                   {"app", "never"}, {"sd", "never"}};
  EXPECT_EQ(ExpandConstantEx("{olddata};{app}", custom), "old;C:\\Program Files\\App");
  EXPECT_EQ(ExpandConstantEx("a{break}b", custom), std::string("a\0b", 3));
  // The custom list also reaches constants nested in a default.
  EXPECT_EQ(ExpandConstantEx("{reg:HKLM\\X,Y|{olddata}}", custom), "old");
  EXPECT_EQ(ErrorOf("{olddata}"), "Unknown constant \"olddata\"");
}

TEST_F(ConstantsTest, RunTimeValuesAreReadAtEachExpansion) {
  // An empty group name gives an empty {group}, not the bare Programs folder.
  EXPECT_EQ(ExpandConstant("{group}"), "");
  WizardGroupValue = "My Group";
  UserInfoName = "Ann";
  UserInfoOrg = "Org";
  UninstallExeFilename = "C:\\App\\unins000.exe";
  MainWindowHandle = 1234;
  WizardWindowHandle = 5678;
  package::ActiveLanguageRecord.Name = "de";
  EXPECT_EQ(ExpandConstant("{groupname}|{userinfoname}|{userinfoorg}|{uninstallexe}|{hwnd}|{wizardhwnd}|{language}"),
            "My Group|Ann|Org|C:\\App\\unins000.exe|1234|5678|de");
  EXPECT_EQ(ExpandConstant("{group}"), "C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs\\My Group");
  package::SetupHeader.Options.Include(package::shGroupPerUser);
  // The same group name now lands under the user's Start Menu: the option is read at each
  // expansion too.
  EXPECT_EQ(ExpandConstant("{group}"),
            "C:\\users\\tester\\AppData\\Roaming\\Microsoft\\Windows\\Start Menu\\Programs\\My Group");
}

TEST_F(ConstantsTest, ErrorTexts) {
  struct Case {
    std::string Text;
    std::string Error;
  };
  // Constant names are case-sensitive, so {APP} and {REG:...} are unknown, although the root key
  // in a reg constant may be written hklm. In "{reg:HKLM\{a,b}" the inner brace opens a nested
  // constant that uses up the only closing brace, so the outer one stays open. An escape needs two
  // hex digits after "%", which rules out %zz, %4 and %g0.
  const Case cases[] = {
      {"{app", "Unclosed constant"},
      {"x{", "Unclosed constant"},
      {"{reg:HKLM\\{a,b}", "Unclosed constant"},
      // A decoded brace starts a constant, which must then end.
      {"{reg:HKLM\\Software\\Missing,X|%7bsd}}", "Unclosed constant"},
      {"{nope}", "Unknown constant \"nope\""},
      {"{}", "Unknown constant \"\""},
      {"{APP}", "Unknown constant \"APP\""},
      {"{REG:HKLM\\A,B}", "Unknown constant \"REG:HKLM\\A,B\""},
      {"{reg:HKXX\\A,B}", "Failed to parse \"reg\" constant"},
      {"{reg:HKLM,B}", "Failed to parse \"reg\" constant"},
      {"{reg:\\A,B}", "Failed to parse \"reg\" constant"},
      {"{reg:HKLM\\A|B}", "Failed to parse \"reg\" constant"},
      {"{reg:HKLM\\A,B%zz}", "Failed to parse \"reg\" constant"},
      {"{reg:HKLM\\A,B|%4}", "Failed to parse \"reg\" constant"},
      {"{ini:,S,K}", "Failed to parse \"ini\" constant"},
      {"{ini:F}", "Failed to parse \"ini\" constant"},
      {"{ini:F,S}", "Failed to parse \"ini\" constant"},
      {"{ini:F,S,K|%g0}", "Failed to parse \"ini\" constant"},
      {"{param:a%}", "Failed to parse \"param\" constant"},
      {"{code:F%|x}", "Failed to parse \"code\" constant"},
      {"{drive:%1}", "Failed to parse \"drive\" constant"},
      {"{code:GetIt|x}", "\"code\" constant with no CodeRunner"},
      {"{reg:HKLM\\A,B|{nope}}", "Unknown constant \"nope\""},
  };
  for (const Case& c : cases) EXPECT_EQ(ErrorOf(c.Text), c.Error) << c.Text;

  WizardDirValue.clear();
  EXPECT_EQ(ErrorOf("{app}"), "An attempt was made to expand the \"app\" constant before it was initialized");
  // This refusal comes before the check for a script runner, since none is installed here, and it
  // lacks the "Internal error" wrapping.
  NoSideEffects = true;
  EXPECT_EQ(ErrorOf("{code:GetIt|x}"), "plain: Cannot evaluate \"code\" constant because of possible side effects");
}

TEST_F(ConstantsTest, CodeConstantsAskTheScript) {
  // Kept outside the runner, because ScriptRunner takes ownership of that and the log is read
  // afterwards.
  std::vector<std::string> calls;
  auto runner = std::make_unique<startuptest::TRecordingCodeRunner>();
  runner->Calls = &calls;
  runner->StringResults["GetKey"] = "Path";
  ScriptRunner = std::move(runner);
  // The parameter "{sd}%2c1" reaches the script as "C:,1". The script answers "Path", and that
  // names the registry value to read.
  EXPECT_EQ(ExpandConstant("{reg:HKLM\\Software\\CvTest,{code:GetKey|{sd}%2c1}}"), "C:\\Known");
  // The recorder has no result for Missing, so the expanded default comes back.
  EXPECT_EQ(ExpandConstant("{code:Missing|{sd}}"), "C:");
  EXPECT_EQ(calls, (std::vector<std::string>{"GetKey(C:,1)", "Missing(C:)"}));
}

TEST_F(ConstantsTest, NestingTooDeepIsRefused) {
  std::string deep = "x";
  // The variable is not set, so each level must expand its default, and that puts one more level
  // inside. The limit lies somewhere from 40 to 200 levels; the test does not pin it more closely.
  for (int i = 0; i < 200; ++i) deep = "{%UNSET_CVTEST|" + deep + "}";
  EXPECT_EQ(ErrorOf(deep), "Constants nested too deeply");
  std::string fine = "x";
  for (int i = 0; i < 40; ++i) fine = "{%UNSET_CVTEST|" + fine + "}";
  EXPECT_EQ(ExpandConstant(fine), "x");
}

}  // namespace
}  // namespace startup
