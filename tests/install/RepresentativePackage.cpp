/*
 * Builds a package definition with files, directories, shortcuts, INI values, registry values and
 * a program to run at uninstall, and prepares a prefix that already holds some of the same things.
 * Small helpers fill in the entry records, and the source files are written through the scenario
 * while the definition is put together. The tests pass the definition to the scenario's Start and
 * only then prepare the existing state, which takes its paths from the application directory in
 * startup::WizardDirValue. Entries, their order and their options show up one by one in the
 * uninstall log that RunInstallationTest compares, so a change here needs one there.
 */
#include "RepresentativePackage.h"

#include "startup/Constants.h"
#include "startup/RunState.h"
#include "sysops/IniHelpers.h"
#include "sysops/SharedCounts.h"
#include "win/Api.h"

namespace installtest {

namespace {

// Leaves FileType at its default; the uninstaller's entry sets it afterwards.
packbuild::TFileDefinition File(const std::string& destName, const std::filesystem::path& source,
                                package::TFileOptions options = {}) {
  packbuild::TFileDefinition file;
  file.Entry.DestName = destName;
  file.Entry.Options = options;
  file.Source = source;
  return file;
}

package::TRegistryEntry RegEntry(win::HKEY root, const std::string& subkey, const std::string& valueName,
                                 package::TRegistryValueType typ, const std::string& data,
                                 package::TRegistryOptions options = {}) {
  package::TRegistryEntry entry;
  entry.RootKey = root;
  entry.Subkey = subkey;
  entry.ValueName = valueName;
  entry.Typ = typ;
  entry.ValueData = data;
  entry.Options = options;
  return entry;
}

package::TIniEntry IniEntry(const std::string& fileName, const std::string& section, const std::string& key,
                            const std::string& value, package::TIniOptions options) {
  package::TIniEntry entry;
  entry.Filename = fileName;
  entry.Section = section;
  entry.Entry = key;
  entry.Value = value;
  entry.Options = options;
  // Added for every entry, so callers list only the options that matter at uninstall.
  entry.Options.Include(package::inHasValue);
  return entry;
}

void SetValue(win::HKEY root, const std::string& subkey, const std::string& name, const std::string& data) {
  win::HKEY key = 0;
  win::RegCreateKeyEx(root, subkey, 0, "", 0, win::KEY_SET_VALUE, &key, nullptr);
  // The size counts the terminating zero, which belongs to REG_SZ data: "the user's setting" has
  // 18 characters and is stored as 19 bytes.
  win::RegSetValueEx(key, name, 0, win::REG_SZ, reinterpret_cast<const win::BYTE*>(data.c_str()),
                     static_cast<win::DWORD>(data.size() + 1));
  win::RegCloseKey(key);
}

}  // namespace

packbuild::TPackageDefinition RepresentativePackage(const TInstallScenario& scenario) {
  packbuild::TPackageDefinition definition = StartableDefinition("Rollback Test");
  package::TSetupHeader& header = definition.Header;
  for (package::TSetupHeaderOption option : {package::shMakeUninstaller, package::shWriteUninstallKey,
                                             package::shCreateAppFolder, package::shRefreshAssociations,
                                             package::shRestartAfterUninstall})
    header.Options.Include(option);
  header.RunningMutexes = "RollbackTestMutex";

  package::TDeleteEntry obsolete;
  // Deleted at install time, so unlike the uninstall deletions below it has no record in the
  // expected log.
  obsolete.Name = "{app}\\obsolete\\*.tmp";
  definition.InstallDeleteEntries = {obsolete};
  package::TDeleteEntry logs;
  logs.Name = "{app}\\*.log";
  package::TDeleteEntry cache;
  cache.Name = "{app}\\Cache";
  cache.DeleteType = package::dtFilesAndDirectories;
  // The expected log holds these two in reverse: Cache first, then *.log.
  definition.UninstallDeleteEntries = {logs, cache};

  package::TDirEntry data;
  data.DirName = "{app}\\Data";
  data.Attribs = win::FILE_ATTRIBUTE_HIDDEN;
  package::TDirEntry dataLogs;
  dataLogs.DirName = "{app}\\Data\\Logs";
  // The explicit length of 8 is needed because the bytes contain zeros: built from the bare
  // literal, the string would end at the first one and be empty.
  dataLogs.Permissions = std::string("\0\0\0\0\xBF\x01\x13\x00", 8);
  definition.Dirs = {data, dataLogs};

  // Length 15 is the 14 visible characters plus the written zero. The tests find this file
  // installed as unins000.exe.
  packbuild::TFileDefinition uninstaller =
      File("{app}\\unins.exe", scenario.WriteSource("uninstaller.exe", std::string("MZ uninstaller\0", 15)));
  uninstaller.Entry.FileType = package::ftUninstallerExe;
  // shared.dll is installed on a fresh prefix only. After PrepareExistingState the destination
  // exists, so foOnlyIfDestMissing keeps the file that is there while foCountAsShared still
  // concerns its count.
  definition.Files = {uninstaller, File("{app}\\readme.txt", scenario.WriteSource("readme.txt", ReadmeText)),
                      File("{app}\\bin\\tool.dll", scenario.WriteSource("tool.dll", ToolBytes)),
                      File("{cf}\\Rollback Shared\\shared.dll", scenario.WriteSource("shared.dll", "shared code"),
                           {package::foCountAsShared, package::foOnlyIfDestMissing})};

  package::TIconEntry readme;
  readme.ShortcutName = "{group}\\Read Me";
  readme.Filename = "{app}\\readme.txt";
  package::TIconEntry tool;
  tool.ShortcutName = "{app}\\Tool";
  // The package installs tool.dll but no tool.exe, so this shortcut points to a file that does not
  // exist.
  tool.Filename = "{app}\\bin\\tool.exe";
  tool.Parameters = "/run";
  definition.Icons = {readme, tool};

  definition.IniEntries = {
      IniEntry("{app}\\settings.ini", "Main", "Path", "{app}", {package::inUninstallDeleteIniSection}),
      IniEntry("", "RollbackTest", "Installed", "1",
               {package::inUninstallDeleteEmptyIniSection, package::inUninstallDeleteIniEntry})};

  const win::HKEY user = win::HKEY_CURRENT_USER;
  const std::string settings = "Software\\Rollback Test\\Settings";
  // The first entry has type rtNone and stands for the key alone. List, Count, Blob and Expand
  // carry no uninstall option and get no log record of their own; the key tree record of Path
  // covers them, since they share its key. The binary data is built with explicit lengths to keep
  // its zero bytes.
  definition.RegistryEntries = {
      RegEntry(user, "Software\\Rollback Test", "", package::rtNone, "", {package::rgUninstallDeleteKeyIfEmpty}),
      RegEntry(user, settings, "Path", package::rtString, "{app}", {package::rgUninstallDeleteKeyTree}),
      RegEntry(user, settings, "List", package::rtMultiString, "one{break}two"),
      RegEntry(user, settings, "Count", package::rtDWord, std::string("\x05\0\0\0", 4)),
      RegEntry(user, settings, "Blob", package::rtBinary, std::string("\x01\x00\xFF", 3)),
      RegEntry(user, settings, "Expand", package::rtExpandString, "%TEMP%\\rollback"),
      RegEntry(user, "Environment", "RollbackTestHome", package::rtString, "{app}",
               {package::rgNoCreateKey, package::rgUninstallDeleteValue}),
      RegEntry(win::HKEY_LOCAL_MACHINE, "Software\\Classes\\.rbt", "", package::rtString, "RollbackTest.Document",
               {package::rgUninstallDeleteKeyTree}),
  };

  package::TRunEntry cleanup;
  cleanup.Filename = "{app}\\bin\\tool.exe";
  cleanup.Parameters = "/cleanup";
  cleanup.WorkingDir = "{app}";
  cleanup.RunOnceKey = "cleanup";
  cleanup.ShowCmd = win::SW_SHOWNORMAL;
  // Needed because tool.exe is never installed by this package.
  cleanup.Options = {package::ruSkipIfMissing};
  definition.UninstallRunEntries = {cleanup};
  return definition;
}

void PrepareExistingState(TInstallScenario& scenario) {
  const std::string app = startup::WizardDirValue;
  WriteHostFile(scenario.HostPath(app + "\\notes.txt"), "the user's notes");
  WriteHostFile(scenario.HostPath(app + "\\old.log"), "a log the uninstaller deletes, the rollback not");
  // NOTE: a rollback takes back the sections it wrote into an INI file, not
  // the file: one the run created would stay behind, empty.
  WriteHostFile(scenario.HostPath(app + "\\settings.ini"), "; written by version 0.9\r\n[Window]\r\nLeft=10\r\n");
  SetValue(win::HKEY_CURRENT_USER, "Software\\Rollback Test", "Keep", "the user's setting");
  const std::string shared = startup::ExpandConstant("{cf}\\Rollback Shared\\shared.dll");
  // The text differs from the package's "shared code", so overwriting the file would show in a
  // snapshot comparison.
  WriteHostFile(scenario.HostPath(shared), "shared code of another application");
  // A run that counts the file again has to bring the count back to this value when it rolls back.
  sysops::IncrementSharedCount(shared, false);
}

}  // namespace installtest

namespace install {
// The path has no root; the tests open it under HKEY_LOCAL_MACHINE. TNoUninstallKeyHost recognises
// the key by the "_cv1" ending, so the two must change together.
std::string UninstallKeyPathFor(const std::string& uninstallKeyName) {
  return "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\" + uninstallKeyName + "_cv1";
}
}  // namespace install
