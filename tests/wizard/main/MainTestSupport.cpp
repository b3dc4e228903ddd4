/*
 * Provides what the main window tests run on: resetting the global state, English messages, a
 * minimal package definition, and a complete setup run inside a temporary Wine prefix. A run goes
 * in a fixed order: Start() writes the package, builds the command line from its offsets, copies
 * it onto the prefix's drive C and initializes the setup; Run() then opens the main window and
 * drives it until nothing is left to do. The destructor shuts down a setup that was started. The
 * path helpers need the prefix or the work directory that belong to the same run.
 */
#include "MainTestSupport.h"

#include <algorithm>
#include <stdexcept>

#include "controls/ChildFrm.h"
#include "install/InstallProgress.h"
#include "install/WizardChoices.h"
#include "package/FileExtractor.h"
#include "packbuild/MessagesSource.h"
#include "packbuild/MessagesWriter.h"
#include "packbuild/PackageWriter.h"
#include "packbuild/Resources.h"
#include "startup/InitSetup.h"
#include "startup/SetupPackages.h"
#include "ui/Application.h"
#include "win/Abort.h"
#include "win/Api.h"
#include "wizard/main/Main.h"

namespace maintest {

namespace {

namespace fs = std::filesystem;

const package::TVersionRequirement AnyWindows{4u << 24, 4u << 24, 0};

// Fills in the requirement only where it was left at its default, so a test can still restrict an
// entry by setting its own.
template <class Entry>
void ForEvery(std::vector<Entry>& entries) {
  for (Entry& entry : entries)
    if (entry.MinVersion == package::TVersionRequirement{}) entry.MinVersion = AnyWindows;
}

}  // namespace

void ResetMainState() {
  startuptest::ResetEngineState();
  package::FreeFileExtractor();
  install::ResetInstallProgress();
  install::ResetWizardChoices();
  controls::SetMainWindowHandle(0);
  // This only forgets the pointer; it does not destroy the form.
  wizard::WizardForm = nullptr;
}

void LoadEnglishMessages() {
  // Built once on the first call and kept for the whole process, so later calls skip the parsing
  // and only load the bytes again.
  static const std::string image = packbuild::MakeMessagesFile(
      packbuild::ReadMessagesSource(packbuild::ResourcesDir() / "messages" / "English.toml").Messages);
  package::LoadMessagesFile(image.data(), image.size());
}

packbuild::TPackageDefinition SmallDefinition(const std::string& appName) {
  packbuild::TPackageDefinition definition;
  definition.Header.AppName = appName;
  definition.Header.AppNameWithVersion = appName + " 1.0";
  definition.Header.AppId = appName;
  definition.Header.AppVersion = "1.0";
  definition.Header.DefaultAppDir = "{pf}\\" + appName;
  definition.Header.DefaultGroup = appName;
  definition.Header.UninstallDir = "{app}";
  definition.Header.MinVersion = AnyWindows;
  definition.Header.Options.Include(package::shCreateAppFolder);
  definition.Languages.push_back(
      packbuild::ReadMessagesSource(packbuild::ResourcesDir() / "messages" / "English.toml"));
  // Just the two letters a bitmap file starts with, not a picture that could be drawn.
  definition.WizardImage = "BM";
  definition.WizardSmallImage = "BM";
  return definition;
}

TMainRun::TMainRun() = default;

TMainRun::~TMainRun() {
  // Started becomes true only after InitSetup() has returned, so a run that was never started is
  // not shut down.
  if (Started) startup::ShutdownSetup();
}

void TMainRun::Start(const packbuild::TPackageDefinition& definition, const std::string& switches,
                     const std::string& windowsVersion) {
  // Works on a copy, so the caller's definition keeps its default requirements.
  packbuild::TPackageDefinition complete = definition;
  ForEvery(complete.Types);
  ForEvery(complete.Components);
  ForEvery(complete.Tasks);
  ForEvery(complete.Dirs);
  // A file definition wraps its entry, so ForEvery does not fit it.
  for (packbuild::TFileDefinition& file : complete.Files)
    if (file.Entry.MinVersion == package::TVersionRequirement{}) file.Entry.MinVersion = AnyWindows;
  ForEvery(complete.RunEntries);
  const fs::path package = Work / "setup.exe";
  const packbuild::TWrittenPackage written = packbuild::WritePackage(complete, package);
  // The command line carries the positions of the setup data and the file data, which are known
  // only once the package is written; the prefix therefore comes after it. The caller's switches
  // go at the end.
  Prefix_ = std::make_unique<cvtest::TempPrefix>(cvtest::TempPrefixOptions{
      true, "\"C:\\setup.exe\" /SL4 0 C:\\pkg\\setup.exe " + std::to_string(written.Offsets.SetupDataOffset) + " " +
                std::to_string(written.Offsets.FileDataOffset) + " " + switches});
  fs::create_directories(Prefix_->HostPath("drive_c/pkg"));
  fs::copy_file(package, Prefix_->HostPath("drive_c/pkg/setup.exe"));
  // The Windows version is set through Wine's own registry key, and the prefix is reopened
  // afterwards so that the setup starts with it. The size counts the closing null character.
  if (!windowsVersion.empty()) {
    win::HKEY key = 0;
    win::RegCreateKeyEx(win::HKEY_CURRENT_USER, "Software\\Wine", 0, "", 0, win::KEY_SET_VALUE, &key, nullptr);
    win::RegSetValueEx(key, "Version", 0, win::REG_SZ, reinterpret_cast<const win::BYTE*>(windowsVersion.c_str()),
                       static_cast<win::DWORD>(windowsVersion.size() + 1));
    win::RegCloseKey(key);
    Prefix_->Reopen();
  }
  startup::InitSetup();
  Started = true;
}

int TMainRun::Run() {
  try {
    wizard::StartMainWindow();
  } catch (const win::EAbort&) {
    // An abort while the window starts ends the run here with 1, before the user interface is
    // driven and whatever SetupExitCode holds.
    return 1;
  }
  Ui.Driver().RunUntilIdle();
  return startup::SetupExitCode;
}

fs::path TMainRun::WriteSource(const std::string& name, const std::string& bytes) const {
  const fs::path path = fs::path(Work.Path()) / "src" / name;
  // The name may contain folders, so they are created first.
  fs::create_directories(path.parent_path());
  startuptest::WriteHostFile(path.string(), bytes);
  return path;
}

std::string TMainRun::HostPath(const std::string& windowsPath) const {
  // Accepts only a full path on drive C, in either case, and throws on others. "C:\pkg\setup.exe"
  // loses its first three characters and becomes "drive_c/pkg/setup.exe" in the prefix.
  if (windowsPath.size() < 3 || (windowsPath[0] != 'C' && windowsPath[0] != 'c') || windowsPath.substr(1, 2) != ":\\")
    throw std::invalid_argument("not a path on drive C: " + windowsPath);
  std::string relative = windowsPath.substr(3);
  std::replace(relative.begin(), relative.end(), '\\', '/');
  return Prefix_->HostPath("drive_c/" + relative);
}

}  // namespace maintest
