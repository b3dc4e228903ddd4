// UseEveryPagePackage.
#include "wizard/qt/WizardTestPackage.h"

#include <fstream>
#include <sstream>
#include <string>

#include "package/Crc32.h"
#include "package/Languages.h"
#include "package/SetupData.h"
#include "packbuild/Resources.h"
#include "startup/RunState.h"
#include "startup/SetupPackages.h"

namespace wizardqttest {

namespace {

// Reads the file as raw bytes into a string. A file that cannot be opened gives an empty string
// and no error, so a wrong name shows up only where the image is used.
std::string ReadImage(const std::string& name) {
  std::ifstream file(packbuild::ResourcesDir() / "images" / name, std::ios::binary);
  std::ostringstream bytes;
  // Inserting the stream buffer copies the bytes unformatted. Reading with >> would drop bytes
  // that look like white space.
  bytes << file.rdbuf();
  return bytes.str();
}

package::TTypeEntry Type(const std::string& name, const std::string& description, bool custom = false) {
  package::TTypeEntry type;
  type.Name = name;
  type.Description = description;
  // Only the type passed with custom set to true gets this flag. HasCustomType in the run state
  // has to agree with it.
  if (custom) type.Options.Include(package::tyIsCustom);
  return type;
}

package::TComponentEntry Component(const std::string& name, const std::string& description,
                                   const std::string& types, int level, std::uint64_t size) {
  package::TComponentEntry component;
  component.Name = name;
  component.Description = description;
  // Names of setup types separated by spaces: "full compact custom" ties a component to all three
  // types below, "full" to the first alone.
  component.Types = types;
  // Set by hand, not worked out from the name. In the entries below it equals the number of
  // backslashes in the name: "help" has 0, "help\german" has 1.
  component.Level = level;
  component.Size = size;
  return component;
}

package::TTaskEntry Task(const std::string& name, const std::string& description, const std::string& group,
                         package::TTaskOptions options = {}) {
  package::TTaskEntry task;
  task.Name = name;
  task.Description = description;
  task.GroupHeading = group;
  // Empty unless given. The "user" task passes both taExclusive and taUnchecked, while "common"
  // passes taExclusive alone, so the pair starts with one of the two chosen.
  task.Options = options;
  return task;
}

package::TRunEntry FinishedPageProgram(const std::string& file, const std::string& description) {
  package::TRunEntry run;
  run.Filename = file;
  run.Description = description;
  // Both run entries of the package are made here, so both carry this flag; the second gets
  // ruShellExec added afterwards.
  run.Options.Include(package::ruOnFinishedPage);
  return run;
}

// The adjacent literals join into one RTF document. The brace opened in the first line is closed
// in the last, and the space after a control word such as \par ends that word and is not shown.
const char* const LicenseRtf =
    "{\\rtf1\\ansi{\\fonttbl{\\f0\\fswiss Arial;}}\\f0\\fs20"
    "{\\b\\fs24 Licence Agreement}\\par\\par "
    "Permission is granted to install and use this software on any number of computers. "
    "You may not sell it, rent it or pass it off as your own work.\\par\\par "
    "{\\i The software is provided as it is, without warranty of any kind.}\\par\\par "
    "1. Installation. You may install the software in the folder of your choice.\\par "
    "2. Copies. You may make copies for backup purposes.\\par "
    "3. Updates. Updates are covered by this agreement.\\par "
    "4. Termination. This agreement ends when you remove the software.\\par}";

}  // namespace

// Start-up code does not run here, so the function fills the tables and then writes the matching
// run state by hand. Whoever adds or removes a table entry must check the flags at the end. The
// results are globals that stay changed after the return.
void UseEveryPagePackage() {
  package::SetupData = startuptest::StartableSetupData();
  package::TSetupHeader& header = package::SetupHeader;
  header.AppName = "Corvid Notes";
  header.AppNameWithVersion = "Corvid Notes 2.4";
  header.DefaultAppDir = "{pf}\\Corvid Notes";
  header.DefaultGroup = "Corvid Notes";
  header.DefaultUserName = "Tess Tester";
  header.DefaultUserOrg = "Example Workshop";
  header.WizardImageColor = 0x808000;
  header.SmallImageColor = 0xFFFFFF;
  // 3 * 1024 * 1024 is 3145728 bytes. It does not feed into BaseSpaceNeeded, which is a literal of
  // its own further down.
  header.ExtraSpace = 3 * 1024 * 1024;
  // The header keeps a checksum and not the password. The 6 is the length of the literal without
  // its terminating null, so the two must change together.
  header.PasswordHash = package::GetCRC32("secret", 6);
  for (package::TSetupHeaderOption option :
       {package::shCreateAppFolder, package::shPassword, package::shAskUserInfo, package::shOfferNoGroup,
        package::shComponentSizesShown, package::shTaskTreeLines, package::shCancelWhileInstalling,
        package::shReadyShowsDir})
    header.Options.Include(option);
  header.LicenseText = LicenseRtf;
  // The empty line comes from the doubled \r\n. The paragraph after it has no line breaks of its
  // own, which leaves the wrapping to the page.
  header.InfoBeforeText =
      "Before you install Corvid Notes\r\n\r\nClose every other program first. The notes you keep with an "
      "earlier version are kept and converted the first time you start the new one.";
  header.InfoAfterText =
      "Corvid Notes is installed.\r\n\r\nStart it from the Start menu. Press F1 in any window for help.";

  package::TypeEntries = {Type("full", "Full installation"), Type("compact", "Compact installation"),
                          Type("custom", "Custom installation", true)};
  package::ComponentEntries = {
      Component("program", "Program files", "full compact custom", 0, 2500000),
      Component("help", "Help files", "full", 0, 800000),
      Component("help\\english", "English", "full", 1, 400000),
      Component("help\\german", "German", "full", 1, 400000),
      Component("samples", "Sample notebooks", "full", 0, 150000),
  };
  package::ComponentEntries[0].Options.Include(package::coFixed);
  package::TaskEntries = {
      Task("desktopicon", "Create a &desktop icon", "Additional icons:"),
      Task("quicklaunchicon", "Create a &Quick Launch icon", "Additional icons:", {package::taUnchecked}),
      Task("associate", "&Open .cnote files with Corvid Notes", "File associations:"),
      Task("common", "For all users", "Install for:", {package::taExclusive}),
      Task("user", "For the current user only", "Install for:", {package::taExclusive, package::taUnchecked}),
  };
  package::IconEntries = {package::TIconEntry{}};
  package::IconEntries[0].ShortcutName = "{group}\\Corvid Notes";
  package::RunEntries = {FinishedPageProgram("{app}\\notes.exe", "Start Corvid Notes"),
                         FinishedPageProgram("{app}\\readme.txt", "Show the release notes")};
  package::RunEntries[1].Options.Include(package::ruShellExec);
  package::TFileEntry library;
  library.SourcePath = "notes.dll";
  library.DestName = "{app}\\notes.dll";
  // Index into FileLocationEntries, which gets exactly one entry below, so 0 is the only index in
  // range.
  library.LocationIndex = 0;
  package::FileEntries = {library};
  package::FileLocationEntries = {package::TFileLocationEntry{}};
  package::WizardImage = ReadImage("WizardImage.bmp");
  package::WizardSmallImage = ReadImage("WizardSmallImage.bmp");

  package::ActivateLanguage(0);
  // From here on the values stand in for the results of start-up. They are plain assignments, and
  // nothing checks them against the package data.
  startup::IsNT = true;
  // Written without a trailing backslash, like the directories after it.
  startup::SystemDrive = "C:";
  startup::WinDir = "C:\\windows";
  startup::ProgramFilesDir = "C:\\Program Files";
  // Goes with shPassword and PasswordHash in the header; the three describe one password page and
  // should change together.
  startup::NeedPassword = true;
  startup::HasCustomType = true;
  // This flag and the next two mirror ComponentEntries, TaskEntries and IconEntries, each of which
  // is filled above.
  startup::HasComponents = true;
  startup::HasTasks = true;
  startup::HasIcons = true;
  // 6291456 bytes, a fixed figure: the component sizes add up to 4250000 bytes, and changing them
  // or ExtraSpace does not move it.
  startup::BaseSpaceNeeded = 6 * 1024 * 1024;
}

}  // namespace wizardqttest
