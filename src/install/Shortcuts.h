// The shortcut (icon) entries: a .lnk file per entry, its folder created
// and logged, and the shortcut logged for removal. An error is shown and
// the next entry follows; only Abort ends the installation.
#pragma once

#include <string>

#include "install/InstallRun.h"
#include "win/Types.h"

namespace install {

void CreateShortcutEntries(TInstallRun& run);

// name: unexpanded, without ".lnk"; a name under "{group}\" gets an
// existing group folder logged for removal. closeOnExit: 0 as the shell
// decides, 1 close on exit, 2 do not close (DOS programs).
void CreateOneShortcut(TInstallRun& run, const std::string& name, const std::string& description,
                       const std::string& path, const std::string& parameters, const std::string& workingDir,
                       const std::string& iconFilename, int iconIndex, int showCmd, bool keepOnUninstall,
                       std::uint8_t closeOnExit, win::WORD hotKey);

}  // namespace install
