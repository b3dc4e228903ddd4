/*
 * Takes a package definition through a whole installation and returns the exit code. A test
 * extends the result of StartableDefinition, with files from WriteSource, and passes it to Start,
 * which builds the package, puts it in a new prefix and runs start-up on it. Install then runs the
 * engine and handles the messages still queued. Start has to come first, since Prefix and HostPath
 * use the prefix it makes and Install needs the state it sets up.
 */
#include "InstallScenario.h"

#include "install/RunInstallation.h"
#include "package/SetupData.h"
#include "packbuild/MessagesSource.h"
#include "packbuild/PackageWriter.h"
#include "packbuild/Resources.h"
#include "startup/Constants.h"
#include "startup/InitSetup.h"
#include "startup/RunState.h"
#include "ui/Application.h"

namespace installtest {

namespace {

namespace fs = std::filesystem;

// The major version sits in the top byte: 4u << 24 is 0x04000000, version 4.0, given once for each
// Windows family.
const package::TVersionRequirement AnyWindows{4u << 24, 4u << 24, 0};

// Fills in only entries still equal to a default requirement, so a version set by the test is kept
// and a second pass changes nothing.
template <class Entry>
void ForEvery(std::vector<Entry>& entries) {
  for (Entry& entry : entries)
    if (entry.MinVersion == package::TVersionRequirement{}) entry.MinVersion = AnyWindows;
}

}  // namespace

packbuild::TPackageDefinition StartableDefinition(const std::string& appName) {
  packbuild::TPackageDefinition definition;
  definition.Header.AppName = appName;
  definition.Header.AppNameWithVersion = appName + " 1.0";
  definition.Header.AppId = appName;
  definition.Header.AppVersion = "1.0";
  definition.Header.DefaultAppDir = "{pf}\\" + appName;
  definition.Header.DefaultGroup = appName;
  definition.Header.UninstallDir = "{app}";
  definition.Header.MinVersion = AnyWindows;
  definition.Languages.push_back(
      packbuild::ReadMessagesSource(packbuild::ResourcesDir() / "messages" / "English.toml"));
  // "BM" is the signature a bitmap file begins with; no picture data follows it.
  definition.WizardImage = "BM";
  definition.WizardSmallImage = "BM";
  return definition;
}

void ForEveryWindows(packbuild::TPackageDefinition& definition) {
  ForEvery(definition.Types);
  ForEvery(definition.Components);
  ForEvery(definition.Tasks);
  ForEvery(definition.Dirs);
  // Files carry the requirement one level down, in Entry, so ForEvery cannot be used on them.
  for (packbuild::TFileDefinition& file : definition.Files)
    if (file.Entry.MinVersion == package::TVersionRequirement{}) file.Entry.MinVersion = AnyWindows;
  ForEvery(definition.Icons);
  ForEvery(definition.IniEntries);
  ForEvery(definition.RegistryEntries);
  ForEvery(definition.InstallDeleteEntries);
  ForEvery(definition.UninstallDeleteEntries);
  ForEvery(definition.RunEntries);
  ForEvery(definition.UninstallRunEntries);
}

// Work is declared before SourceDir_, so the temporary directory exists when this path is formed
// from it.
TInstallScenario::TInstallScenario() : SourceDir_(Work / "src") { fs::create_directories(SourceDir_); }

// The body runs before the members are destroyed, so start-up is shut down while the prefix and
// the session still exist.
TInstallScenario::~TInstallScenario() {
  if (Started) startup::ShutdownSetup();
}

fs::path TInstallScenario::WriteSource(const std::string& name, const std::string& bytes) const {
  const fs::path path = SourceDir_ / name;
  WriteHostFile(path.string(), bytes);
  return path;
}

void TInstallScenario::Start(const packbuild::TPackageDefinition& definition, const std::string& switches) {
  // A copy, because the version requirements are filled in and the caller's definition must stay
  // unchanged.
  packbuild::TPackageDefinition complete = definition;
  ForEveryWindows(complete);
  const fs::path package = Work / "setup.exe";
  const packbuild::TWrittenPackage written = packbuild::WritePackage(complete, package);

  // The prefix can only be made after the package, because its command line holds the offsets the
  // writer returned. Offsets 4096 and 8192 would give "/SL4 0 C:\pkg\setup.exe 4096 8192
  // /VERYSILENT" after the program name.
  Prefix_ = std::make_unique<cvtest::TempPrefix>(cvtest::TempPrefixOptions{
      true, "\"C:\\setup.exe\" /SL4 0 C:\\pkg\\setup.exe " + std::to_string(written.Offsets.SetupDataOffset) + " " +
                std::to_string(written.Offsets.FileDataOffset) + " " + switches});
  fs::create_directories(Prefix_->HostPath("drive_c/pkg"));
  fs::copy_file(package, Prefix_->HostPath("drive_c/pkg/setup.exe"));

  startup::InitSetup();
  // Set only once InitSetup has returned, so the destructor does not shut down a start-up that
  // threw.
  Started = true;
  // The default still contains constants such as {pf}, and these are expanded only after start-up
  // has loaded the header.
  startup::WizardDirValue = startup::ExpandConstant(package::SetupHeader.DefaultAppDir);
  startup::WizardGroupValue = package::SetupHeader.DefaultGroup;
  startup::MainWindowHandle = ui::Application().Handle();
  ui::Application().HookMainWindow([this](ui::TMessage& message) {
    // Returning true claims the message; all others are left to the window.
    if (message.Msg != install::WM_NextStep) return false;
    ++NextSteps;
    return true;
  });
}

int TInstallScenario::Install() {
  install::RunInstallation();
  // Messages posted during the run are handled here, so that the hook has counted them before the
  // test asks for NextStepMessages.
  Ui.Driver().RunUntilIdle();
  return startup::SetupExitCode;
}

}  // namespace installtest
