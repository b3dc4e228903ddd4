/*
 * Collects the caller's values in a local win::SHELL_LINK and passes it to SaveShellLink once,
 * whose HRESULT becomes the boolean result.
 */
#include "sysops/ShellLinks.h"

#include "win/Api.h"

namespace sysops {

bool CreateShellLink(const std::string& fileName, const std::string& description, const std::string& shortcutTo,
                     const std::string& parameters, const std::string& workingDir, const std::string& iconFilename,
                     int iconIndex, int showCmd, win::WORD hotKey) {
  win::SHELL_LINK link;
  link.Path = shortcutTo;
  link.Arguments = parameters;
  if (!workingDir.empty()) link.WorkingDirectory = workingDir;
  // The index selects an icon inside iconFilename, so a nonzero iconIndex without a file is
  // ignored.
  if (!iconFilename.empty()) {
    link.IconLocation = iconFilename;
    link.IconIndex = iconIndex;
  }
  link.ShowCmd = showCmd;
  if (!description.empty()) link.Description = description;
  if (hotKey != 0) link.Hotkey = hotKey;
  return win::SUCCEEDED(win::SaveShellLink(link, fileName));
}

}  // namespace sysops
