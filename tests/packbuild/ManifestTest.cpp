/*
 * Turns TOML manifests into package definitions and compares the result with the forms the package
 * records store. One fixture writes a manifest with nearly every kind of entry and the files it
 * names, and its tests each load it and look at one part. Further tests cover the defaults, a
 * double-byte code page and the loader line. A table of faulty manifests pins the exact error text
 * with file, line and key. The last fixture expands wildcards over a small directory tree.
 * LoadManifest reads a file, while ParseManifest takes the text and a name for messages and
 * relative paths.
 */
#include "packbuild/Manifest.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "package/Crc32.h"
#include "package/MessageIds.h"
#include "packbuild/Resources.h"
#include "support/TempDirectory.h"
#include "win/Constants.h"

namespace {

namespace fs = std::filesystem;
using package::TMessageId;

// Creates the parent directories first, because opening a stream does not. Binary mode keeps line
// ends as given.
void WriteFile(const std::string& path, const std::string& bytes) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

// Only the "BM" signature is real; the other 56 of the 58 bytes are filler. That is enough here,
// since the tests compare bytes and draw nothing.
std::string Bitmap() {
  std::string bytes = "BM";
  bytes.resize(58, '\x01');
  return bytes;
}

// Packs a version as the header stores it: major in the top byte, minor in the next, build in the
// low 16 bits. Version(4, 10) is 0x040A0000.
constexpr std::uint32_t Version(std::uint32_t major, std::uint32_t minor, std::uint32_t build = 0) {
  return major << 24 | minor << 16 | build;
}

// Keeps the order of the definition, so comparing the result checks the order of the entries as
// well.
std::vector<std::string> DestNames(const packbuild::TPackageDefinition& definition) {
  std::vector<std::string> names;
  for (const packbuild::TFileDefinition& file : definition.Files) names.push_back(file.Entry.DestName);
  return names;
}

// A manifest that uses every section, with the files it names.
class CompleteManifest : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteFile(Dir / "bin/app.exe", "program");
    WriteFile(Dir / "bin/core.dll", "core");
    WriteFile(Dir / "docs/readme.txt", "read me");
    // UTF-8 with bare line feeds, so that the header test can see both the code page and the line
    // ends converted.
    WriteFile(Dir / "license.txt", "Use it w\xC3\xA4hrend\nyou like.\n");
    WriteFile(Dir / "lizenz.rtf", "{\\rtf1 Lizenz\n}");
    WriteFile(Dir / "wizard.bmp", Bitmap());
    WriteFile(Dir / "manifest.toml", R"(
[setup]
AppName = "Caf\u00e9 Tools"
AppVersion = "2.1"
AppPublisher = "Example Ltd"
DefaultDirName = "{pf}\\Cafe Tools"
DefaultGroupName = "Cafe Tools"
LicenseFile = "license.txt"
WizardImageFile = "wizard.bmp"
Password = "secret"
MinVersion = "4.1,5.0sp2"
OnlyBelowVersion = "0,6.0"
BackColorStart = "#102030"
BackColorEnd = 0x000080
ExtraSpace = 1048576
InstallMode = "silent"
UninstallLogMode = "overwrite"
DirExistsWarning = "no"
RequiredRights = "admin"
LanguageDialog = "auto"
LanguageDetection = "locale"
Compression = "bzip2"
CompressionLevel = 5
SkipGroupPage = true
ReusePrevDir = false

[output]
Layout = "slices"
SliceBaseName = "cafe"
MaxSliceSize = 1457664
SlicesPerDisk = 2
DiskFolders = true

[[languages]]
Messages = "English"

[[languages]]
Messages = "German"
Name = "de"
LicenseFile = "lizenz.rtf"
[languages.overrides]
ButtonNext = "&Vor >"
WelcomeLabel1 = "Willkommen\nbei [name]"

[[types]]
Name = "full"
Description = "Everything"
Kind = "full"

[[types]]
Name = "custom"
Kind = "custom"
Flags = ["IsCustom"]

[[components]]
Name = "main"
Description = "Program files"
Types = "full custom"
Flags = ["Fixed"]

[[components]]
Name = "help"
Types = ["full"]
Level = 1
ExtraSpace = 4096

[[tasks]]
Name = "desktopicon"
Description = "Create a desktop icon"
GroupHeading = "Icons"
Components = "main"
Flags = ["Unchecked"]

[[tasks]]
Name = "quicklaunch"

[[dirs]]
Name = "{app}\\data"
Attributes = ["hidden"]
Permissions = [{ Group = "users", Access = "modify" }, { Group = "everyone", Access = 0x1200A9 }]
Flags = ["KeepOnUninstall"]

[[files]]
Source = "bin/*"
DestDir = "{app}"
Components = "main"
Chunk = "program"
Flags = ["ReplaceSameVersion", "countasshared"]

[[files]]
Source = "docs/readme.txt"
DestName = "{app}\\README.TXT"
Components = "help"
Languages = "english"
MinVersion = "0,5.0"

[[files]]
Source = "{src}\\extra.dat"
External = true
DestDir = "{app}"
Flags = ["SkipMissingSource"]

[[icons]]
Name = "{group}\\Cafe Tools"
Filename = "{app}\\app.exe"
IconIndex = 2
ShowCmd = "maximized"
CloseOnExit = true
HotKey = "Ctrl+Alt+C"

[[icons]]
Name = "{userdesktop}\\Cafe Tools"
Filename = "{app}\\app.exe"
Tasks = "desktopicon"

[[ini]]
Filename = "{win}\\cafe.ini"
Section = "Paths"
Key = "Home"
Value = "{app}"
Flags = ["UninstallDeleteIniEntry"]

[[ini]]
Filename = "{win}\\cafe.ini"
Section = "Old"
Flags = ["UninstallDeleteIniSection"]

[[registry]]
Root = "HKLM"
Subkey = "Software\\Cafe"
ValueName = "Count"
ValueType = "dword"
ValueData = 0x01020304

[[registry]]
Root = "HKEY_CURRENT_USER"
Subkey = "Software\\Cafe"
ValueName = "Blob"
ValueType = "binary"
ValueData = "01 ff 2A"
Permissions = [{ Group = "authusers", Access = "full" }]
Flags = ["UninstallDeleteKeyTree", "NoError"]

[[registry]]
Root = "HKCU"
Subkey = "Software\\Cafe"
ValueName = "Paths"
ValueType = "multistring"
ValueData = ["{app}", "{app}\\bin"]

[[installdelete]]
Name = "{app}\\old.dll"

[[uninstalldelete]]
Name = "{app}\\cache"
Type = "filesanddirs"

[[run]]
Filename = "{app}\\app.exe"
Parameters = "/first"
Description = "Start Cafe Tools"
Wait = "nowait"
Flags = ["OnFinishedPage", "Unchecked"]

[[uninstallrun]]
Filename = "{app}\\app.exe"
Parameters = "/cleanup"
ShowCmd = "hidden"
RunOnceKey = "CafeCleanup"
)");
  }

  // Each test has its own fixture object and so its own directory. The relative names in the
  // manifest are looked up here.
  cvtest::TempDirectory Dir;
};

TEST_F(CompleteManifest, HeaderTakesEveryFieldByItsReadableName) {
  packbuild::TPackageDefinition definition = packbuild::LoadManifest(Dir / "manifest.toml");
  const package::TSetupHeader& header = definition.Header;

  EXPECT_EQ(header.AppName, "Caf\xE9 Tools");  // stored in code page 1252
  // Joined from AppName and AppVersion with a blank between them.
  EXPECT_EQ(header.AppNameWithVersion, "Caf\xE9 Tools 2.1");
  // The manifest gives no AppId, so the application name serves as one.
  EXPECT_EQ(header.AppId, "Caf\xE9 Tools");
  EXPECT_EQ(header.AppPublisher, "Example Ltd");
  EXPECT_EQ(header.DefaultAppDir, "{pf}\\Cafe Tools");
  EXPECT_EQ(header.DefaultGroup, "Cafe Tools");
  EXPECT_EQ(header.UninstallDir, "{app}");
  // The two UTF-8 bytes C3 A4 have become the single byte E4 of code page 1252, and each line feed
  // has become CR LF.
  EXPECT_EQ(header.LicenseText, "Use it w\xE4hrend\r\nyou like.\r\n");
  EXPECT_EQ(header.CompiledScript, "");
  // The header holds the CRC of the six password bytes and not the password. That a password
  // exists is told by the shPassword option, checked below.
  EXPECT_EQ(header.PasswordHash, package::GetCRC32("secret", 6));
  // The first part of "4.1,5.0sp2" is for Windows and the second for NT. A minor version of one
  // digit counts as tens, so 4.1 is stored as 4.10, and service pack 2 becomes 0x0200.
  EXPECT_EQ(header.MinVersion, (package::TVersionRequirement{Version(4, 10), Version(5, 0), 0x0200}));
  // A 0 in the pair leaves that family without a limit.
  EXPECT_EQ(header.OnlyBelowVersion, (package::TVersionRequirement{0, Version(6, 0), 0}));
  // "#102030" names red, green, blue, but the stored value has blue highest, so the bytes turn
  // round to 0x302010. The integer form, used for the end colour, is taken over unchanged.
  EXPECT_EQ(header.BackColorStart, 0x302010u);
  EXPECT_EQ(header.BackColorEnd, 0x000080u);
  EXPECT_EQ(header.ExtraSpace, 1048576u);
  EXPECT_EQ(header.InstallMode, package::imSilent);
  EXPECT_EQ(header.LogAppendMode, package::laOverwrite);
  EXPECT_EQ(header.ExistingDirWarning, package::ewNo);
  EXPECT_EQ(header.RequiredRights, package::rrAdmin);
  EXPECT_EQ(header.LanguageDialogMode, package::ldAuto);
  EXPECT_EQ(header.LanguageDetection, package::lnLocale);
  EXPECT_EQ(header.SliceBaseName, "cafe");
  // Code page 1252 has single bytes only; the code page 932 test shows the other case.
  EXPECT_TRUE(header.LeadBytes.Empty());

  EXPECT_TRUE(header.Options.Contains(package::shPassword));
  // The Compression key sets this option in the header as well as the definition's own Compression
  // field, checked below.
  EXPECT_TRUE(header.Options.Contains(package::shBzip2Data));
  EXPECT_TRUE(header.Options.Contains(package::shSkipGroupPage));
  EXPECT_FALSE(header.Options.Contains(package::shReusePrevDir));   // a default switched off
  EXPECT_TRUE(header.Options.Contains(package::shMakeUninstaller));  // a default left on
  EXPECT_FALSE(header.Options.Contains(package::shShowBackground));

  EXPECT_EQ(definition.WizardImage, Bitmap());
  EXPECT_EQ(definition.Compression, packbuild::TFileCompression::Bzip2);
  EXPECT_EQ(definition.CompressionLevel, 5);
  EXPECT_EQ(definition.Output.Layout, packbuild::TOutputLayout::Slices);
  EXPECT_EQ(definition.Output.MaxSliceSize, 1457664u);
  EXPECT_EQ(definition.Output.SlicesPerDisk, 2);
  EXPECT_TRUE(definition.Output.DiskFolders);
  // The directory of the manifest, from which relative source names start.
  EXPECT_EQ(definition.BaseDir, fs::path(Dir.Path()));
}

TEST_F(CompleteManifest, LanguagesComeFromTheirMessagesWithOverrides) {
  packbuild::TPackageDefinition definition = packbuild::LoadManifest(Dir / "manifest.toml");
  // Stops the test on a wrong count, since the lines below index the list.
  ASSERT_EQ(definition.Languages.size(), 2u);

  const packbuild::TLanguageDefinition& english = definition.Languages[0];
  // The first language has no Name key, so it gets "english" from its messages. The second one
  // shows a Name from the manifest taking precedence.
  EXPECT_EQ(english.Entry.Name, "english");
  EXPECT_EQ(english.Entry.LanguageID, 0x0409u);
  EXPECT_EQ(english.Messages[TMessageId::ButtonNext], "&Next >");
  // The licence of [setup] stays in the header and is not copied into a language without its own.
  EXPECT_EQ(english.Entry.LicenseText, "");

  const packbuild::TLanguageDefinition& german = definition.Languages[1];
  EXPECT_EQ(german.Entry.Name, "de");
  EXPECT_EQ(german.Entry.LanguageName, "Deutsch");
  EXPECT_EQ(german.Entry.LanguageID, 0x0407u);
  EXPECT_EQ(german.Entry.LicenseText, "{\\rtf1 Lizenz\n}");  // RTF as it is
  EXPECT_EQ(german.Entry.Data, "");                         // the writer makes it from Messages
  EXPECT_EQ(german.Messages[TMessageId::ButtonNext], "&Vor >");
  // Line feeds in an override become CR LF, as in the licence text, while the placeholder [name]
  // stays.
  EXPECT_EQ(german.Messages[TMessageId::WelcomeLabel1], "Willkommen\r\nbei [name]");
  // A message without an override keeps the text of its source, in the language's code page. The
  // literal is cut in two because the c after \xFC is a hexadecimal digit and would be read as
  // part of the escape.
  EXPECT_EQ(german.Messages[TMessageId::ButtonBack], "< &Zur\xFC" "ck");
}

TEST_F(CompleteManifest, SelectionsKeepTheirNamesAndLearnWhichHaveEntries) {
  packbuild::TPackageDefinition definition = packbuild::LoadManifest(Dir / "manifest.toml");

  ASSERT_EQ(definition.Types.size(), 2u);
  EXPECT_EQ(definition.Types[0].Typ, package::tkDefaultFull);
  EXPECT_EQ(definition.Types[0].Description, "Everything");
  EXPECT_TRUE(definition.Types[1].Options.Contains(package::tyIsCustom));
  // Entries without their own requirement get the package's.
  EXPECT_EQ(definition.Types[1].MinVersion, definition.Header.MinVersion);
  // Neither type names a version in the manifest, so both limits must equal those of the header,
  // which this manifest sets to values other than the defaults.
  EXPECT_EQ(definition.Types[1].OnlyBelowVersion, definition.Header.OnlyBelowVersion);

  ASSERT_EQ(definition.Components.size(), 2u);
  EXPECT_EQ(definition.Components[0].Types, "full custom");
  EXPECT_TRUE(definition.Components[0].Options.Contains(package::coFixed));
  // Used is worked out from the other entries: the files under bin and the desktopicon task name
  // "main", and the readme file names "help".
  EXPECT_TRUE(definition.Components[0].Used);
  // Given as an array in the manifest, but stored as text like the string form above.
  EXPECT_EQ(definition.Components[1].Types, "full");
  EXPECT_EQ(definition.Components[1].Level, 1);
  EXPECT_EQ(definition.Components[1].ExtraSpace, 4096u);
  EXPECT_TRUE(definition.Components[1].Used);

  ASSERT_EQ(definition.Tasks.size(), 2u);
  EXPECT_EQ(definition.Tasks[0].GroupHeading, "Icons");
  EXPECT_EQ(definition.Tasks[0].Components, "main");
  EXPECT_TRUE(definition.Tasks[0].Options.Contains(package::taUnchecked));
  EXPECT_TRUE(definition.Tasks[0].Used);    // an icon names it
  EXPECT_FALSE(definition.Tasks[1].Used);  // nothing does
}

TEST_F(CompleteManifest, FilesAreExpandedIntoOneEntryPerFile) {
  packbuild::TPackageDefinition definition = packbuild::LoadManifest(Dir / "manifest.toml");

  EXPECT_EQ(DestNames(definition), (std::vector<std::string>{"{app}\\app.exe", "{app}\\core.dll",
                                                             "{app}\\README.TXT", "{app}"}));
  const std::vector<packbuild::TFileDefinition>& files = definition.Files;
  EXPECT_EQ(files[0].Source, fs::path(Dir / "bin/app.exe"));
  EXPECT_EQ(files[1].Source, fs::path(Dir / "bin/core.dll"));
  // Both files that came from the wildcard carry the settings of their section: chunk, components
  // and flags.
  EXPECT_EQ(files[0].Chunk, "program");
  EXPECT_EQ(files[1].Chunk, "program");
  EXPECT_EQ(files[1].Entry.Components, "main");
  EXPECT_TRUE(files[1].Entry.Options.Contains(package::foReplaceSameVersion));
  // The manifest writes this flag as "countasshared", so flag names are matched without regard to
  // case.
  EXPECT_TRUE(files[1].Entry.Options.Contains(package::foCountAsShared));
  // A packaged file has its path on the building machine in Source, and SourcePath stays empty.
  // Its location index is -1 because loading the manifest stores no file data.
  EXPECT_EQ(files[1].Entry.SourcePath, "");
  EXPECT_EQ(files[1].Entry.LocationIndex, -1);

  EXPECT_EQ(files[2].Source, fs::path(Dir / "docs/readme.txt"));
  EXPECT_EQ(files[2].Chunk, "");
  EXPECT_EQ(files[2].Entry.Languages, "english");
  // The entry's own requirement replaces the package's. "0,5.0" excludes the first family and asks
  // for 5.0 of the second.
  EXPECT_EQ(files[2].Entry.MinVersion, (package::TVersionRequirement{0, Version(5, 0), 0}));
  // The option stays off although this entry was given by DestName with its full target name.
  EXPECT_FALSE(files[2].Entry.Options.Contains(package::foDestIsFullName));

  // An external file is found at install time, so the roles are reversed: Source is empty and
  // SourcePath keeps the text with its constant.
  EXPECT_TRUE(files[3].Source.empty());
  EXPECT_EQ(files[3].Entry.SourcePath, "{src}\\extra.dat");
  EXPECT_TRUE(files[3].Entry.Options.Contains(package::foSkipMissingSource));
}

TEST_F(CompleteManifest, OtherEntriesStoreTheReadableFormsAsTheRecordsDo) {
  packbuild::TPackageDefinition definition = packbuild::LoadManifest(Dir / "manifest.toml");

  ASSERT_EQ(definition.Dirs.size(), 1u);
  EXPECT_EQ(definition.Dirs[0].DirName, "{app}\\data");
  EXPECT_EQ(definition.Dirs[0].Attribs, win::FILE_ATTRIBUTE_HIDDEN);
  // Each permission takes eight bytes: the group number and the access mask, both little-endian.
  // "modify" is 0x001301BF and so appears as BF 01 13 00; the second mask is the number from the
  // manifest. The length is passed because the text holds zero bytes, where a plain literal would
  // end.
  EXPECT_EQ(definition.Dirs[0].Permissions, std::string("\x02\0\0\0\xBF\x01\x13\0"
                                                        "\x00\0\0\0\xA9\x00\x12\0",
                                                        16));
  EXPECT_TRUE(definition.Dirs[0].Options.Contains(package::diKeepOnUninstall));

  ASSERT_EQ(definition.Icons.size(), 2u);
  EXPECT_EQ(definition.Icons[0].ShortcutName, "{group}\\Cafe Tools");
  EXPECT_EQ(definition.Icons[0].IconIndex, 2);
  // The readable words become the Windows show commands: "maximized" is 3, and an entry without
  // the key gets 1, the normal window.
  EXPECT_EQ(definition.Icons[0].ShowCmd, 3);
  // Stored as a number: 1 for true in the manifest and 0 where the key is left out.
  EXPECT_EQ(definition.Icons[0].CloseOnExit, 1);
  // The modifiers stand in the high byte, Ctrl as 2 and Alt as 4, and the key code in the low one.
  // Ctrl+Alt+C is therefore 0x0643.
  EXPECT_EQ(definition.Icons[0].HotKey, 0x0600 | 'C');
  EXPECT_EQ(definition.Icons[1].ShowCmd, 1);
  EXPECT_EQ(definition.Icons[1].CloseOnExit, 0);
  EXPECT_EQ(definition.Icons[1].Tasks, "desktopicon");

  ASSERT_EQ(definition.IniEntries.size(), 2u);
  EXPECT_EQ(definition.IniEntries[0].Entry, "Home");
  EXPECT_EQ(definition.IniEntries[0].Value, "{app}");
  // No flag in the manifest asks for this option; it follows from whether the entry has a Value to
  // write.
  EXPECT_TRUE(definition.IniEntries[0].Options.Contains(package::inHasValue));
  EXPECT_FALSE(definition.IniEntries[1].Options.Contains(package::inHasValue));
  EXPECT_TRUE(definition.IniEntries[1].Options.Contains(package::inUninstallDeleteIniSection));

  ASSERT_EQ(definition.RegistryEntries.size(), 3u);
  EXPECT_EQ(definition.RegistryEntries[0].RootKey, win::HKEY_LOCAL_MACHINE);
  EXPECT_EQ(definition.RegistryEntries[0].Typ, package::rtDWord);
  // The integer 0x01020304 is stored as four bytes with the lowest first.
  EXPECT_EQ(definition.RegistryEntries[0].ValueData, "\x04\x03\x02\x01");
  EXPECT_EQ(definition.RegistryEntries[1].RootKey, win::HKEY_CURRENT_USER);
  // The hexadecimal text "01 ff 2A" becomes three bytes; upper and lower case digits mix freely.
  EXPECT_EQ(definition.RegistryEntries[1].ValueData, "\x01\xFF\x2A");
  // Group 1 followed by the full access mask for registry keys, 0x000F003F. It is one permission,
  // hence eight bytes.
  EXPECT_EQ(definition.RegistryEntries[1].Permissions, std::string("\x01\0\0\0\x3F\x00\x0F\0", 8));
  EXPECT_TRUE(definition.RegistryEntries[1].Options.Contains(package::rgUninstallDeleteKeyTree));
  EXPECT_TRUE(definition.RegistryEntries[1].Options.Contains(package::rgNoError));
  // The items of a multistring are joined with {break}, with no break after the last.
  EXPECT_EQ(definition.RegistryEntries[2].ValueData, "{app}{break}{app}\\bin");

  ASSERT_EQ(definition.InstallDeleteEntries.size(), 1u);
  // The entry has no Type, so only files are deleted; the uninstall entry below asks for
  // directories too.
  EXPECT_EQ(definition.InstallDeleteEntries[0].DeleteType, package::dtFiles);
  ASSERT_EQ(definition.UninstallDeleteEntries.size(), 1u);
  EXPECT_EQ(definition.UninstallDeleteEntries[0].DeleteType, package::dtFilesAndDirectories);

  ASSERT_EQ(definition.RunEntries.size(), 1u);
  EXPECT_EQ(definition.RunEntries[0].Parameters, "/first");
  EXPECT_EQ(definition.RunEntries[0].Wait, package::rwNoWait);
  // No ShowCmd is given here, so it is 1 as for icons. The uninstall entry below says "hidden",
  // which is 0.
  EXPECT_EQ(definition.RunEntries[0].ShowCmd, 1);
  EXPECT_TRUE(definition.RunEntries[0].Options.Contains(package::ruOnFinishedPage));
  ASSERT_EQ(definition.UninstallRunEntries.size(), 1u);
  EXPECT_EQ(definition.UninstallRunEntries[0].ShowCmd, 0);
  EXPECT_EQ(definition.UninstallRunEntries[0].RunOnceKey, "CafeCleanup");
}

// Gives just the application name and directory, so what the test checks beyond those is a
// default.
TEST(Manifest, TheSmallestManifestGetsTheDefaults) {
  cvtest::TempDirectory dir;
  // The backslash is escaped twice: four in C++ are two in the TOML text, which the parser reads
  // as one.
  WriteFile(dir / "m.toml", "[setup]\nAppName = \"Tool\"\nDefaultDirName = \"{pf}\\\\Tool\"\n");
  packbuild::TPackageDefinition definition = packbuild::LoadManifest(dir / "m.toml");

  // Without an AppVersion the name stands alone, with no trailing blank.
  EXPECT_EQ(definition.Header.AppNameWithVersion, "Tool");
  EXPECT_EQ(definition.Header.AppId, "Tool");
  EXPECT_EQ(definition.Header.MinVersion, (package::TVersionRequirement{Version(4, 0), Version(4, 0), 0}));
  // An empty requirement means there is no upper limit.
  EXPECT_EQ(definition.Header.OnlyBelowVersion, package::TVersionRequirement{});
  EXPECT_EQ(definition.Header.SliceBaseName, "setup");
  EXPECT_EQ(definition.Header.PasswordHash, 0u);
  EXPECT_FALSE(definition.Header.Options.Contains(package::shPassword));
  EXPECT_FALSE(definition.Header.Options.Contains(package::shBzip2Data));
  EXPECT_TRUE(definition.Header.Options.Contains(package::shCreateAppFolder));
  EXPECT_EQ(definition.Compression, packbuild::TFileCompression::Zlib);
  EXPECT_EQ(definition.CompressionLevel, 9);
  EXPECT_EQ(definition.Output.Layout, packbuild::TOutputLayout::SingleFile);
  // A manifest without [[languages]] still gets one language, English.
  ASSERT_EQ(definition.Languages.size(), 1u);
  EXPECT_EQ(definition.Languages[0].Entry.Name, "english");
  // The default pictures are checked by their signature alone, so their content may change. They
  // must differ, which shows that one picture is not used for both places.
  EXPECT_TRUE(definition.WizardImage.starts_with("BM"));
  EXPECT_TRUE(definition.WizardSmallImage.starts_with("BM"));
  EXPECT_NE(definition.WizardImage, definition.WizardSmallImage);
}

// The name is three katakana, each of which takes two bytes in code page 932. The lead bytes of
// that page are 0x81 to 0x9F and 0xE0 to 0xFC, so both ends of the gap and the byte after the last
// range are tested.
TEST(Manifest, ADoubleByteCodePageStoresItsLeadBytes) {
  packbuild::TPackageDefinition definition = packbuild::ParseManifest(
      "[setup]\nCodePage = 932\nAppName = \"\u30c4\u30fc\u30eb\"\nDefaultDirName = \"{pf}\"\n", "m.toml");
  EXPECT_EQ(definition.Header.AppName, "\x83\x63\x81\x5B\x83\x8B");
  EXPECT_TRUE(definition.Header.LeadBytes.Contains(0x81));
  EXPECT_TRUE(definition.Header.LeadBytes.Contains(0x9F));
  EXPECT_FALSE(definition.Header.LeadBytes.Contains(0xA0));
  EXPECT_TRUE(definition.Header.LeadBytes.Contains(0xE0));
  EXPECT_FALSE(definition.Header.LeadBytes.Contains(0xFD));
}

// Each bad manifest fails with the file, the line and the key.
struct BadManifest {
  // Also becomes the name of the test case, so it must be unique and hold only letters and digits.
  const char* Name;
  std::string Text;  // after a valid [setup] of lines 1 to 3 unless it starts with its own
  // The complete message, compared as a whole.
  std::string Error;
};

const std::string ValidSetup = "[setup]\nAppName = \"Tool\"\nDefaultDirName = \"{pf}\\\\Tool\"\n";

TEST(Manifest, TheLoaderLineIsOurLoaderOrTheOneNamed) {
  // No key and false both mean no loader line. True stands for our loader found through env, and a
  // string must be an absolute path, which is used as it is.
  const std::pair<const char*, std::string> cases[] = {
      {"", ""},
      {"Loader = false\n", ""},
      {"Loader = true\n", "/usr/bin/env cvload"},
      {"Loader = \"/opt/cv/bin/cvload\"\n", "/opt/cv/bin/cvload"},
  };
  for (const auto& [lines, loader] : cases)
    EXPECT_EQ(packbuild::ParseManifest(ValidSetup + "[output]\n" + lines, "m.toml").Loader, loader) << lines;
}

class BadManifests : public ::testing::TestWithParam<BadManifest> {};

// Anything but an EManifestError is not caught here and fails the test, and so does a manifest
// that is accepted.
TEST_P(BadManifests, FailWithFileLineAndKey) {
  const BadManifest& bad = GetParam();
  std::string text = bad.Text.starts_with("#own") ? bad.Text : ValidSetup + bad.Text;
  try {
    packbuild::ParseManifest(text, "bad.toml");
    // Reached only if the parser accepted the text.
    FAIL() << "no error for " << bad.Name;
  } catch (const packbuild::EManifestError& error) {
    EXPECT_EQ(std::string(error.what()), bad.Error) << bad.Name;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Manifest, BadManifests,
    ::testing::Values(
        BadManifest{"Syntax", "AppVersion = \n", "bad.toml:4: Error while parsing key-value pair: expected value, saw '\\n'"},
        BadManifest{"NoSetup", "#own\n[output]\nLayout = \"single\"\n", "bad.toml:1: key 'setup': the [setup] section is required"},
        BadManifest{"SetupNotATable", "#own\nsetup = 1\n", "bad.toml:2: key 'setup': must be a table: write [setup]"},
        BadManifest{"MissingRequired", "#own\n[setup]\nAppName = \"Tool\"\n",
                    "bad.toml:2: key 'setup.DefaultDirName': is required"},
        BadManifest{"MisspeltKeyBeforeMissingOne", "#own\n[setup]\nAppName = \"Tool\"\nDefaultDirNmae = \"x\"\n",
                    "bad.toml:4: key 'setup.DefaultDirNmae': unknown key"},
        BadManifest{"EmptyRequired", "#own\n[setup]\nAppName = \"\"\nDefaultDirName = \"x\"\n",
                    "bad.toml:3: key 'setup.AppName': must not be empty"},
        BadManifest{"WrongType", "AppVersion = 2\n", "bad.toml:4: key 'setup.AppVersion': must be a string"},
        BadManifest{"WrongBoolean", "SkipDirPage = \"yes\"\n", "bad.toml:4: key 'setup.SkipDirPage': must be true or false"},
        BadManifest{"BadEnum", "Compression = \"lzma\"\n",
                    "bad.toml:4: key 'setup.Compression': unknown value \"lzma\"; expected \"zlib\", \"bzip2\""},
        BadManifest{"OutOfRange", "CompressionLevel = 10\n",
                    "bad.toml:4: key 'setup.CompressionLevel': must be from 0 to 9"},
        BadManifest{"Bzip2LevelZero", "Compression = \"bzip2\"\nCompressionLevel = 0\n",
                    "bad.toml:5: key 'setup.CompressionLevel': must be from 1 to 9 for bzip2"},
        BadManifest{"MinimumBelowWindows4", "MinVersion = \"3.1,4.0\"\n",
                    "bad.toml:4: key 'setup.MinVersion': is not a minimum version pair such as \"4.0,4.0\" (Windows "
                    "4.0 and NT 3.51 at the least, 0 to exclude a family)"},
        BadManifest{"NotInCodePage", "AppVersion = \"\u0416\"\n",
                    "bad.toml:4: key 'setup.AppVersion': has characters that code page 1252 cannot hold"},
        BadManifest{"UnknownCodePage", "CodePage = 65001\n",
                    "bad.toml:4: key 'setup.CodePage': is not a Windows ANSI code page (874, 932, 936, 949, 950, "
                    "1250 to 1258)"},
        BadManifest{"EmptyPassword", "Password = \"\"\n",
                    "bad.toml:4: key 'setup.Password': must not be empty; leave the key out for no password"},
        BadManifest{"BadColour", "BackColorEnd = \"red\"\n",
                    "bad.toml:4: key 'setup.BackColorEnd': must be \"#RRGGBB\" or an integer colour value"},
        BadManifest{"MissingLicense", "LicenseFile = \"no-such-license.txt\"\n",
                    "bad.toml:4: key 'setup.LicenseFile': " + (fs::current_path() / "no-such-license.txt").string() +
                        " is not a file"},
        BadManifest{"SlicesKeyForSingleFile", "[output]\nMaxSliceSize = 100000\n",
                    "bad.toml:5: key 'output.MaxSliceSize': applies only with Layout = \"slices\""},
        BadManifest{"SliceTooSmall", "[output]\nLayout = \"slices\"\nMaxSliceSize = 16\n",
                    "bad.toml:6: key 'output.MaxSliceSize': must be from 17 to 2147483647"},
        BadManifest{"LoaderForSlices", "[output]\nLayout = \"slices\"\nLoader = true\n",
                    "bad.toml:6: key 'output.Loader': applies only with Layout = \"single\""},
        BadManifest{"RelativeLoader", "[output]\nLoader = \"cvload\"\n",
                    "bad.toml:5: key 'output.Loader': must be true, false or the absolute path of the loader"},
        BadManifest{"LoaderNumber", "[output]\nLoader = 1\n",
                    "bad.toml:5: key 'output.Loader': must be true, false or the absolute path of the loader"},
        BadManifest{"UnknownSection", "[[file]]\nSource = \"x\"\n", "bad.toml:4: key 'file': unknown section"},
        BadManifest{"Script", "[code]\nSource = \"x.pas\"\n",
                    "bad.toml:4: key 'code': scripts are not supported yet; remove the [code] section"},
        BadManifest{"TableForArray", "[files]\nSource = \"x\"\n",
                    "bad.toml:4: key 'files': must be an array of tables: write [[files]]"},
        BadManifest{"UnknownMessages", "[[languages]]\nMessages = \"Klingon\"\n",
                    "bad.toml:5: key 'languages.Messages': \"Klingon\" is not one of our messages (" +
                        (packbuild::ResourcesDir() / "messages").string() + "); name your own file by its path"},
        BadManifest{"UnknownMessageOverride", "[[languages]]\n[languages.overrides]\nButtonNxt = \"x\"\n",
                    "bad.toml:6: key 'languages.overrides.ButtonNxt': unknown message"},
        BadManifest{"LanguageTwice", "[[languages]]\n[[languages]]\n",
                    "bad.toml:5: key 'languages.Messages': the language \"english\" is defined twice"},
        BadManifest{"ComponentTwice", "[[components]]\nName = \"a\"\n[[components]]\nName = \"A\"\n",
                    "bad.toml:7: key 'components.Name': the component \"A\" is defined twice"},
        BadManifest{"NameWithBlank", "[[tasks]]\nName = \"a b\"\n",
                    "bad.toml:5: key 'tasks.Name': a task name must not be empty or hold blanks, commas or quotes"},
        BadManifest{"UnknownType", "[[components]]\nName = \"a\"\nTypes = \"full\"\n",
                    "bad.toml:6: key 'components.Types': unknown setup type \"full\""},
        BadManifest{"UnknownComponent", "[[dirs]]\nName = \"{app}\"\nComponents = \"main\"\n",
                    "bad.toml:6: key 'dirs.Components': unknown component \"main\""},
        BadManifest{"UnknownTaskInArray", "[[tasks]]\nName = \"a\"\n[[icons]]\nName = \"x\"\nFilename = \"y\"\nTasks = [\"a\", \"b\"]\n",
                    "bad.toml:9: key 'icons.Tasks': unknown task \"b\""},
        BadManifest{"UnknownLanguage", "[[run]]\nFilename = \"x\"\nLanguages = \"english german\"\n",
                    "bad.toml:6: key 'run.Languages': unknown language \"german\""},
        BadManifest{"Check", "[[ini]]\nFilename = \"x\"\nSection = \"s\"\nCheck = \"IsAdmin\"\n",
                    "bad.toml:7: key 'ini.Check': needs the package's script, and scripts are not supported yet"},
        BadManifest{"UnknownFlag", "[[dirs]]\nName = \"x\"\nFlags = [\"RemoveAtEnd\", \"Remove\"]\n",
                    "bad.toml:6: key 'dirs.Flags': unknown flag \"Remove\"; expected \"KeepOnUninstall\", "
                    "\"RemoveAtEnd\", \"AlwaysRemove\""},
        BadManifest{"UnknownEntryKey", "[[installdelete]]\nName = \"x\"\nTyp = \"files\"\n",
                    "bad.toml:6: key 'installdelete.Typ': unknown key"},
        BadManifest{"MissingEntryKey", "[[uninstallrun]]\nParameters = \"x\"\n",
                    "bad.toml:4: key 'uninstallrun.Filename': is required"},
        BadManifest{"BadAttribute", "[[dirs]]\nName = \"x\"\nAttributes = [\"secret\"]\n",
                    "bad.toml:6: key 'dirs.Attributes': must list \"readonly\", \"hidden\", \"system\", \"archive\""},
        BadManifest{"BadPermission", "[[dirs]]\nName = \"x\"\nPermissions = [{ Group = \"users\", Acess = \"full\" }]\n",
                    "bad.toml:6: key 'dirs.Permissions.Acess': unknown key"},
        BadManifest{"KeyRightsOnDirectory", "[[dirs]]\nName = \"x\"\nPermissions = [{ Group = \"users\", Access = \"read\" }]\n",
                    "bad.toml:6: key 'dirs.Permissions.Access': unknown value \"read\"; expected \"full\", "
                    "\"modify\", \"readexec\""},
        BadManifest{"RootMissing", "[[registry]]\nSubkey = \"x\"\n", "bad.toml:4: key 'registry.Root': is required"},
        BadManifest{"ValueDataWithoutType", "[[registry]]\nRoot = \"HKLM\"\nSubkey = \"x\"\nValueData = \"1\"\n",
                    "bad.toml:7: key 'registry.ValueData': needs a ValueType"},
        BadManifest{"DwordAsString", "[[registry]]\nRoot = \"HKLM\"\nSubkey = \"x\"\nValueType = \"dword\"\nValueData = \"1\"\n",
                    "bad.toml:8: key 'registry.ValueData': must be an integer for a dword value"},
        BadManifest{"OddHexBytes", "[[registry]]\nRoot = \"HKLM\"\nSubkey = \"x\"\nValueType = \"binary\"\nValueData = \"01 f\"\n",
                    "bad.toml:8: key 'registry.ValueData': must be hexadecimal bytes such as \"01 ff 2a\" for a "
                    "binary value"},
        BadManifest{"IniValueWithoutKey", "[[ini]]\nFilename = \"x\"\nSection = \"s\"\nValue = \"v\"\n",
                    "bad.toml:7: key 'ini.Value': needs a Key to write it to"},
        BadManifest{"BadHotKey", "[[icons]]\nName = \"x\"\nFilename = \"y\"\nHotKey = \"Ctrl+Alt\"\n",
                    "bad.toml:7: key 'icons.HotKey': is not a hot key such as \"Ctrl+Alt+K\" (Shift, Ctrl, Alt; "
                    "A-Z, 0-9, F1-F24)"},
        BadManifest{"FileWithoutDestination", "[[files]]\nSource = \"x\"\n",
                    "bad.toml:4: key 'files.DestDir': is required (or DestName, for the full target name)"},
        BadManifest{"FileWithBothDestinations", "[[files]]\nSource = \"x\"\nDestDir = \"{app}\"\nDestName = \"{app}\\\\y\"\n",
                    "bad.toml:7: key 'files.DestName': cannot be given together with DestDir"},
        BadManifest{"MissingSource", "[[files]]\nSource = \"no/such/file.dll\"\nDestDir = \"{app}\"\n",
                    "bad.toml:5: key 'files.Source': the file " + (fs::current_path() / "no/such/file.dll").string() +
                        " does not exist"},
        BadManifest{"WildcardInDirectory", "[[files]]\nSource = \"bin*/x.dll\"\nDestDir = \"{app}\"\n",
                    "bad.toml:5: key 'files.Source': wildcards may stand only in the file name, not in the directory"},
        BadManifest{"DestNameForWildcard", "[[files]]\nSource = \"*.dll\"\nDestName = \"{app}\\\\x.dll\"\n",
                    "bad.toml:6: key 'files.DestName': needs a Source that names one file; use DestDir"},
        BadManifest{"RecurseExternal", "[[files]]\nSource = \"{src}\\\\*\"\nExternal = true\nRecurse = true\nDestDir = \"{app}\"\n",
                    "bad.toml:7: key 'files.Recurse': applies only to files in the package, not to External ones"}),
    [](const ::testing::TestParamInfo<BadManifest>& info) { return std::string(info.param.Name); });

// Nothing was parsed, so the message has the file name but neither a line nor a key.
TEST(Manifest, AFileThatCannotBeReadIsAnErrorAtItsName) {
  try {
    packbuild::LoadManifest("/no/such/manifest.toml");
    FAIL();
  } catch (const packbuild::EManifestError& error) {
    EXPECT_STREQ(error.what(), "/no/such/manifest.toml: cannot be opened");
  }
}

TEST(Manifest, ABrokenMessagesSourceIsReportedThroughItsKey) {
  cvtest::TempDirectory dir;
  // The messages file gives a name and little else, which is not enough for a language.
  WriteFile(dir / "klingon.toml", "[language]\nName = \"tlh\"\n");
  WriteFile(dir / "m.toml", ValidSetup + "[[languages]]\nMessages = \"klingon.toml\"\n");
  try {
    packbuild::LoadManifest(dir / "m.toml");
    FAIL();
  } catch (const packbuild::EManifestError& error) {
    std::string text = error.what();
    // The message nests two positions: first the key in the manifest, then the place in the
    // messages file. The rest of the text comes from the reader of that file, so only the
    // beginning is compared. The / operators bind before the +, so two complete paths are joined.
    EXPECT_TRUE(text.starts_with(dir / "m.toml:5: key 'languages.Messages': " + dir / "klingon.toml:1: ")) << text;
  }
}

// Wildcards over a small tree.
class ManifestWildcards : public ::testing::Test {
 protected:
  // Two names differ only in case, a.dll and A.DLL, so the tree needs a file system that tells
  // them apart. Each file holds its own relative name.
  void SetUp() override {
    for (const char* file : {"src/b.dll", "src/a.dll", "src/notes.txt", "src/A.DLL", "src/sub/c.dll",
                             "src/sub/deeper/d.dll", "src/sub/deeper/e.txt", "src/zz/f.dll"})
      WriteFile(Dir / file, file);
    fs::create_directories(Dir / "src/empty.dll");  // a directory, never a file
  }

  // Parses a manifest with a single [[files]] section and returns the target names in order. The
  // manifest is not written to disk; the path passed with it only sets where relative sources
  // start.
  std::vector<std::string> Expand(const std::string& source, bool recurse) {
    std::string text = ValidSetup + "[[files]]\nSource = \"" + source + "\"\nDestDir = \"{app}\\\\lib\"\n";
    if (recurse) text += "Recurse = true\n";
    packbuild::TPackageDefinition definition = packbuild::ParseManifest(text, Dir / "m.toml");
    for (const packbuild::TFileDefinition& file : definition.Files) {
      EXPECT_TRUE(fs::is_regular_file(file.Source)) << file.Source;
      // The part after the last backslash of the target must be the name of the source file, so a
      // source paired with another file's target is noticed.
      EXPECT_EQ(file.Source.filename().string(), file.Entry.DestName.substr(file.Entry.DestName.rfind('\\') + 1));
    }
    return DestNames(definition);
  }

  cvtest::TempDirectory Dir;
};

TEST_F(ManifestWildcards, WithoutRecursionOnlyTheDirectoryItself) {
  // Matching respects case, so A.DLL is missing here and is the only match for the next pattern.
  // Files in subdirectories are left out, and so is the directory empty.dll although its name
  // fits.
  EXPECT_EQ(Expand("src/*.dll", false), (std::vector<std::string>{"{app}\\lib\\a.dll", "{app}\\lib\\b.dll"}));
  // The question mark stands for one character.
  EXPECT_EQ(Expand("src/?.DLL", false), (std::vector<std::string>{"{app}\\lib\\A.DLL"}));
  // A plain name without wildcards goes through the same DestDir rule and gives one entry.
  EXPECT_EQ(Expand("src/notes.txt", false), (std::vector<std::string>{"{app}\\lib\\notes.txt"}));
}

TEST_F(ManifestWildcards, WithRecursionSubDirectoriesAreKeptBelowDestDir) {
  // The path below src is repeated below DestDir with backslashes, so src/sub/deeper/d.dll goes to
  // lib\sub\deeper\d.dll. Files of the directory itself come before those of its subdirectories.
  EXPECT_EQ(Expand("src/*.dll", true),
            (std::vector<std::string>{"{app}\\lib\\a.dll", "{app}\\lib\\b.dll", "{app}\\lib\\sub\\c.dll",
                                      "{app}\\lib\\sub\\deeper\\d.dll", "{app}\\lib\\zz\\f.dll"}));
  // The sub directory has no matching file of its own, yet the search goes on below it.
  EXPECT_EQ(Expand("src/*.txt", true),
            (std::vector<std::string>{"{app}\\lib\\notes.txt", "{app}\\lib\\sub\\deeper\\e.txt"}));
}

TEST_F(ManifestWildcards, APatternThatMatchesNothingIsAnError) {
  // Recursion does not soften the rule: the tree holds no .exe at any depth, and that is an error
  // too.
  EXPECT_THROW(Expand("src/*.exe", true), packbuild::EManifestError);
  try {
    Expand("src/*.exe", false);
    FAIL();
  } catch (const packbuild::EManifestError& error) {
    // The message quotes the pattern as the manifest has it, not the full path that was searched.
    EXPECT_EQ(std::string(error.what()), Dir / "m.toml:5: key 'files.Source': \"src/*.exe\" matches no file");
  }
}

}  // namespace
