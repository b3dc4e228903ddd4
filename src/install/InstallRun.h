// The values of one installation run, shared by the steps that
// RunInstallation calls: the uninstall log, the files queued for
// registration and what the uninstaller's steps chose and wrote, so that a
// rollback knows what to delete. RunInstallation owns the one TInstallRun
// of a run and passes it to every step that needs it (the step takes it as
// its first parameter: InstallAllFiles(run), ChooseUninstallFiles(run),
// StoreUninstallKey(run), ...); it dies with the run.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "install/InstallProgress.h"
#include "install/SetupUninstallLog.h"

namespace install {

struct TRegisterFilesListRec {
  std::string Filename;
  bool TypeLib = false;
  bool QuietRegisterErrors = false;
};

enum TUninstallerWritten : std::uint8_t {
  uwNotWritten = 0,
  uwWrittenFinal = 1,  // under its final name
  uwWrittenTemp = 2,   // under UninstallExeTempFile, moved into place at the end
};

struct TInstallRun {
  TInstallRun() = default;
  TInstallRun(const TInstallRun&) = delete;
  TInstallRun& operator=(const TInstallRun&) = delete;

  TSetupUninstallLog UninstLog;
  std::vector<TRegisterFilesListRec> RegisterFilesList;
  TUninstallerWritten UninstallerWritten = uwNotWritten;
  std::string UninstallExeTempFile;
  std::string UninstallDataFile;
  std::string UninstallMsgFile;
  bool UninstallDataWritten = false;
  bool UninstallMsgWritten = false;
  bool AppendUninstallData = false;
  std::string RegSvrExeFilename;  // empty until chosen
  // The log has been saved: from here on nothing is rolled back.
  bool InstallSucceeded = false;
};

}  // namespace install
