// The uninstaller's files in the uninstall folder: one number n (0 to 999)
// shared by unins<n>.exe (the program, {uninstallexe}), unins<n>.dat (the
// saved uninstall log) and unins<n>.msg (its messages, with /DETACHEDMSG);
// putting a new uninstaller in place of an old one; the messages file; and
// the uninstall-run entries, which go into the log for the uninstaller.
#pragma once

#include <string>

#include "install/InstallRun.h"

namespace install {

// Before any file entry is installed: picks the number (the data file of
// this application's earlier installation, unless the header asks for a new
// log; else the smallest free one, whose data file is created at once) and
// sets {uninstallexe}, UninstallDataFile and UninstallMsgFile. Raises
// ESetupError (message 64) when all 1000 numbers are taken.
void ChooseUninstallFiles(TInstallRun& run);

// The end steps, in this order:
// - a new uninstaller that had to wait beside an old one replaces it
//   (Retry/Cancel box on failure; Cancel raises win::EAbort);
// - with /DETACHEDMSG, the messages file;
// - the uninstall-run entries, last to first, as utRunProgram records.
void ReplaceUninstallExe(TInstallRun& run);
void WriteUninstallMsgFile(TInstallRun& run);
void LogUninstallRunEntries(TInstallRun& run);

}  // namespace install
