// Registering the COM servers and type libraries that the file entries
// queued: now, one by one with Retry, or, when the machine restarts anyway,
// after the restart by the package's register program, which reads the list
// file beside itself and is started once by a RunOnce value.
#pragma once

#include <string>
#include <vector>

#include "install/InstallRun.h"

namespace install {

inline constexpr const char* RunOnceKey = "Software\\Microsoft\\Windows\\CurrentVersion\\RunOnce";
inline constexpr const char* RegisterListHeader = "* List of files to be registered on the next reboot. DO NOT EDIT! *";

// The path of the register program, chosen (and created empty) on first
// use: a fresh "cv-XXXXX.exe" in the Windows directory, else in the user's
// temporary directory.
std::string RegSvrExeName(TInstallRun& run);

// The list file's name and text for the queue: RegSvrExeFilename with
// ".lst", the header line, an empty line, then "[s]" (server) or "[t]"
// (type library) and the file name per item, lines ending with CR LF.
std::string RegisterListFileName(const std::string& regSvrExeFilename);
std::string RegisterListText(const std::vector<TRegisterFilesListRec>& files);

// Drains RegisterFilesList. With RestartNeeded: writes the list file and
// the RunOnce value "CorvantileRegFile.<n>" = "<program>" /REG under
// HKEY_LOCAL_MACHINE, else HKEY_CURRENT_USER (raises the internal error
// when no register program was installed, RegistryError when neither key
// takes the value). Otherwise registers each file, offering
// Abort/Retry/Ignore unless the file asks for quiet errors.
void RegisterQueuedFiles(TInstallRun& run);

}  // namespace install
