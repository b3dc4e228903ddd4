/*
 * Builds the package that the whole-run tests install and reads back what an installation left in
 * a prefix. The manifest text is put together first, then written to disk with its two source
 * files, loaded and turned into a package. The remaining functions work on a prefix from the
 * host's side: they give the host paths of installed things and return file contents and registry
 * values as strings to compare. Nothing is shared between calls.
 */
#include "RunPackage.h"

#include <fstream>
#include <sstream>

#include "packbuild/Manifest.h"
#include "packbuild/PackageWriter.h"
#include "support/ProgramRun.h"

namespace runtest {

namespace fs = std::filesystem;

// setupLines land directly behind the last [setup] key, so each must be a full line, though the
// last may lack its line end. entries follow the last [[run]] table, so they must open a table of
// their own. The order of types, components and tasks matters, because tests pick them by index.
std::string RunTestManifest(const std::string& setupLines, const std::string& entries) {
  return R"([setup]
AppName = "Run Test"
AppVersion = "1.0"
DefaultDirName = "{pf}\\Run Test"
DefaultGroupName = "Run Test"
OfferNoGroup = true
)" + setupLines + R"(
[output]
Layout = "slices"

[[types]]
Name = "full"
Description = "Full installation"
Kind = "full"

[[types]]
Name = "compact"
Description = "Compact installation"
Kind = "compact"

[[types]]
Name = "custom"
Description = "Custom installation"
Kind = "custom"
Flags = ["IsCustom"]

[[components]]
Name = "main"
Description = "Main files"
Types = "full compact custom"
Flags = ["Fixed"]

[[components]]
Name = "extra"
Description = "Extra files"
Types = "full"

[[tasks]]
Name = "desktopicon"
Description = "Create a &desktop shortcut"

[[tasks]]
Name = "notes"
Description = "Write the notes file"
Flags = ["Unchecked"]

[[files]]
Source = "files/main.txt"
DestDir = "{app}"
Components = "main"

[[files]]
Source = "files/extra.txt"
DestDir = "{app}"
Components = "extra"

[[icons]]
Name = "{group}\\Run Test"
Filename = "{app}\\main.txt"

[[icons]]
Name = "{userdesktop}\\Run Test"
Filename = "{app}\\main.txt"
Tasks = "desktopicon"

[[registry]]
Root = "HKCU"
Subkey = "Software\\Run Test"
ValueName = "Path"
ValueType = "string"
ValueData = "{app}"
Flags = ["UninstallDeleteKeyTree"]

[[registry]]
Root = "HKCU"
Subkey = "Software\\Run Test"
ValueName = "Owner"
ValueType = "string"
ValueData = "{userinfoname}"

[[ini]]
Filename = "{app}\\settings.ini"
Section = "Run"
Key = "Group"
Value = "{groupname}"

[[ini]]
Filename = "{app}\\notes.ini"
Section = "Notes"
Key = "Written"
Value = "yes"
Tasks = "notes"

[[run]]
Filename = "Z:\\bin\\sh"
Parameters = "-c \"echo ran >> run.log\""
WorkingDir = "{app}"
StatusText = "Writing the run log..."

[[run]]
Filename = "Z:\\bin\\sh"
Parameters = "-c \"echo finished >> run.log\""
WorkingDir = "{app}"
Description = "Say finished"
Flags = ["OnFinishedPage"]
)" + entries;
}

void BuildRunTestPackage(const std::string& manifest, const fs::path& work, const fs::path& output) {
  fs::create_directories(work / "files");
  // The names must match the Source entries of the manifest. Each stream is a temporary that
  // closes at its semicolon, so the files are complete before the package is written.
  std::ofstream(work / "files" / "main.txt", std::ios::binary) << "main\r\n";
  std::ofstream(work / "files" / "extra.txt", std::ios::binary) << "extra\r\n";
  const fs::path manifestFile = work / "app.toml";
  std::ofstream(manifestFile, std::ios::binary) << manifest;
  packbuild::WritePackage(packbuild::LoadManifest(manifestFile), output);
}

std::string AppDirOf(const std::string& prefix) { return prefix + "/drive_c/Program Files (x86)/Run Test"; }

std::string GroupDirOf(const std::string& prefix, const std::string& group) {
  return prefix + "/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/" + group;
}

// "tester" is the user name with which the tests open the prefix.
std::string DesktopOf(const std::string& prefix) { return prefix + "/drive_c/users/tester/Desktop"; }

// Reads in binary, so line ends stay as installed. A missing file gives an empty string, just like
// an empty one.
std::string ReadFile(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream content;
  content << file.rdbuf();
  return content.str();
}

std::string RegistryValue(const std::string& prefix, const std::string& key, const std::string& name) {
  const cvtest::ProgramResult query = cvtest::RunCvprefix({"reg", "query", key, "/v", name}, prefix);
  if (query.ExitCode != 0) return "";
  const std::size_t type = query.Out.find("REG_");
  if (type == std::string::npos) return "";
  // Skips the type's name and the blanks behind it: in "Owner    REG_SZ    Ada Lovelace" the value
  // starts at "Ada" and runs to the line end, inner blanks included.
  const std::size_t value = query.Out.find_first_not_of(' ', query.Out.find(' ', type));
  return query.Out.substr(value, query.Out.find('\n', value) - value);
}

}  // namespace runtest
