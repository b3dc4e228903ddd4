// One installation as a user runs it, for scenario tests: a package made
// by the builder from a definition, a fresh prefix whose command line
// starts the engine on it as the loader does, start-up, the wizard's
// choices, RunInstallation, and the end of the run.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "InstallTestSupport.h"
#include "packbuild/PackageDefinition.h"
#include "support/TempDirectory.h"

namespace installtest {

// A definition that starts on every Windows the prefix can be: English,
// tiny wizard images, MinVersion 4.0 of both families on the header and on
// every entry that has none (entries without one are dropped when read).
packbuild::TPackageDefinition StartableDefinition(const std::string& appName);
// Makes MinVersion right on what was added to the definition since.
void ForEveryWindows(packbuild::TPackageDefinition& definition);

class TInstallScenario {
 public:
  // Source files for the definition go into SourceDir().
  TInstallScenario();
  TInstallScenario(const TInstallScenario&) = delete;
  TInstallScenario& operator=(const TInstallScenario&) = delete;
  ~TInstallScenario();

  const std::filesystem::path& SourceDir() const { return SourceDir_; }
  std::filesystem::path WriteSource(const std::string& name, const std::string& bytes) const;

  // Writes the package, makes the prefix, runs start-up and takes the
  // defaults of the wizard: {app} from DefaultAppDir, the group from
  // DefaultGroup, the components and tasks given.
  void Start(const packbuild::TPackageDefinition& definition, const std::string& switches = "/VERYSILENT");
  // RunInstallation; the exit code it left.
  int Install();

  cvtest::TempPrefix& Prefix() { return *Prefix_; }
  std::string HostPath(const std::string& windowsPath) const { return HostPathOf(*Prefix_, windowsPath); }
  // The messages WM_NextStep that reached the main window.
  int NextStepMessages() const { return NextSteps; }

  TEngineStateScope State;
  ui::HeadlessSession Ui;
  TRecordedBoxes Boxes;
  TRecordingProgressView View;

 private:
  cvtest::TempDirectory Work;
  std::filesystem::path SourceDir_;
  std::unique_ptr<cvtest::TempPrefix> Prefix_;
  bool Started = false;
  int NextSteps = 0;
};

}  // namespace installtest
