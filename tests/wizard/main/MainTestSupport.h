// What the main window's tests share: a scope that gives every process-wide
// value back its start value, the English messages, and a whole run of the
// engine on a package made by the builder, in a fresh prefix, with the
// headless user interface.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "packbuild/PackageDefinition.h"
#include "startup/SetupPackages.h"
#include "startup/StartupTestSupport.h"
#include "support/TempDirectory.h"
#include "support/TempPrefix.h"
#include "ui/headless/HeadlessSession.h"

namespace maintest {

void ResetMainState();
// The texts of resources/messages/English.toml as the active messages.
void LoadEnglishMessages();

class TMainStateScope {
 public:
  TMainStateScope() { ResetMainState(); }
  TMainStateScope(const TMainStateScope&) = delete;
  TMainStateScope& operator=(const TMainStateScope&) = delete;
  ~TMainStateScope() { ResetMainState(); }
};

// English, tiny wizard images, for every Windows the prefix can be, {app}
// a folder of its own in Program Files.
packbuild::TPackageDefinition SmallDefinition(const std::string& appName);

class TMainRun {
 public:
  TMainRun();
  TMainRun(const TMainRun&) = delete;
  TMainRun& operator=(const TMainRun&) = delete;
  ~TMainRun();

  // Writes the package and runs start-up on it with these switches; a
  // Windows version name ("win98") makes the prefix present that Windows.
  void Start(const packbuild::TPackageDefinition& definition, const std::string& switches,
             const std::string& windowsVersion = "");
  // What the program entry does after start-up: the main window, then the
  // message loop until nothing is left to do. The exit code the program
  // would end with (1 when the first step failed).
  int Run();

  std::filesystem::path WriteSource(const std::string& name, const std::string& bytes) const;
  std::string HostPath(const std::string& windowsPath) const;
  cvtest::TempPrefix& Prefix() { return *Prefix_; }

  TMainStateScope State;
  ui::HeadlessSession Ui;
  startuptest::TRecordedBoxes Boxes;

 private:
  cvtest::TempDirectory Work;
  std::unique_ptr<cvtest::TempPrefix> Prefix_;
  bool Started = false;
};

}  // namespace maintest
