// Creating the shortcuts of the package.
#include "install/Shortcuts.h"

#include "install/EnsureDirectory.h"
#include "win/ShellNotify.h"
#include "install/WizardChoices.h"
#include "package/SetupData.h"
#include "startup/Constants.h"
#include "startup/EntryConditions.h"
#include "startup/RunState.h"
#include "sysops/FileHelpers.h"
#include "sysops/FileNames.h"
#include "sysops/PathHelpers.h"
#include "sysops/PifFile.h"
#include "sysops/RegistryHelpers.h"
#include "sysops/ShellLinks.h"
#include "ui/Application.h"
#include "uninstlog/UninstallRecords.h"
#include "win/Abort.h"
#include "win/Api.h"

namespace install {

namespace {

// Creates the shortcuts of the entries that apply to the user's choices. CreateShortcutEntries
// filters the list and contains errors per entry, CreateShortcutEntry expands the constants and
// settles the target, and CreateOneShortcut does the work on disk. That last step ensures the
// folder, replaces an older shortcut, notifies the shell and logs the removal, in this order.
constexpr const char* AppPathsKey = "Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\";

// The program registered for path under App Paths, or path itself.
std::string LookupAppPath(const std::string& path) {
  win::HKEY key = 0;
  if (win::RegOpenKeyEx(win::HKEY_LOCAL_MACHINE, AppPathsKey + path, 0, win::KEY_QUERY_VALUE, &key) !=
      static_cast<win::LONG>(win::ERROR_SUCCESS))
    return path;
  // Starts out as path because the result of the query is not checked.
  std::string registered = path;
  sysops::RegQueryStringValue(key, "", registered);
  win::RegCloseKey(key);
  return registered;
}

// NOTE: a shortcut of the same name that was there before is replaced; the
// rollback leaves a shortcut under that name instead of deleting one the
// run did not create.
std::uint32_t ShortcutUndoFlags(bool existedBefore) {
  return uninstlog::rfNotifyShell | (existedBefore ? uninstlog::rfExistedBefore : 0);
}

void CreateShortcutEntry(TInstallRun& run, const package::TIconEntry& entry) {
  std::string path = startup::ExpandConstant(entry.Filename);
  if (entry.Options.Contains(package::icLookupAppPaths)) path = LookupAppPath(path);
  // Comes after the App Paths lookup, so the registered program is tested and not the bare name
  // from the entry.
  if (entry.Options.Contains(package::icOnlyIfTargetExists) && !sysops::FileExists(path)) return;
  CreateOneShortcut(run, entry.ShortcutName, startup::ExpandConstant(entry.Comment), path,
                    startup::ExpandConstant(entry.Parameters), startup::ExpandConstant(entry.WorkingDir),
                    startup::ExpandConstant(entry.IconFilename), entry.IconIndex, entry.ShowCmd,
                    entry.Options.Contains(package::icKeepOnUninstall), entry.CloseOnExit, entry.HotKey);
}

}  // namespace

void CreateOneShortcut(TInstallRun& run, const std::string& name, const std::string& description,
                       const std::string& path, const std::string& parameters, const std::string& workingDir,
                       const std::string& iconFilename, int iconIndex, int showCmd, bool keepOnUninstall,
                       std::uint8_t closeOnExit, win::WORD hotKey) {
  // Tested on the unexpanded name, because expansion replaces the constant. The prefix is eight
  // characters long: "{group}\Manual" matches, "{group}" alone does not.
  const bool inGroup = name.compare(0, 8, "{group}\\") == 0;
  const std::string expandedName = startup::ExpandConstant(name);
  // The extension is appended, not exchanged: "Tool 1.5" becomes "Tool 1.5.lnk".
  const std::string link = expandedName + ".lnk";
  const std::string pif = expandedName + ".pif";

  // Keeping the shortcut takes precedence over the group rule: with keepOnUninstall the folder is
  // not logged even inside the group.
  TEnsureDirectoryFlags flags = edNotifyShell;
  if (keepOnUninstall)
    flags |= edNoLog;
  else if (inGroup)
    flags |= edLogIfExisted;
  ShowFileNameLine(link, true);
  const std::string linkDir = sysops::RemoveBackslashUnlessRoot(sysops::ExtractFilePath(link));
  EnsureDirectory(run, linkDir, flags);

  // Must be asked before the two deletions below. Afterwards both answers would be false, and the
  // undo flags would treat a replaced shortcut as one new with this run.
  const bool linkExisted = sysops::FileExists(link);
  const bool pifExisted = sysops::FileExists(pif);
  win::DeleteFile(link);
  win::DeleteFile(pif);

  // For a DOS program the shell may write a .pif in place of the .lnk. Both were deleted above, so
  // a .pif without a .lnk comes from this call. A closeOnExit of 1 passes true, 2 passes false,
  // and 0 leaves the file as the shell made it.
  if (sysops::CreateShellLink(link, description, path, parameters, workingDir, iconFilename, iconIndex, showCmd,
                              hotKey) &&
      closeOnExit != 0 && !sysops::FileExists(link) && sysops::FileExists(pif))
    sysops::ModifyPifFile(pif, closeOnExit == 1);

  win::SHChangeNotify(win::SHCNE_CREATE, win::SHCNF_PATHA, link.c_str(), nullptr);
  win::SHChangeNotify(win::SHCNE_UPDATEDIR, win::SHCNF_PATHA | win::SHCNF_FLUSH, linkDir.c_str(), nullptr);

  if (!keepOnUninstall) {
    // Both names are logged, whichever of them was written, each with its own note of whether it
    // existed before.
    run.UninstLog.Add(uninstlog::utRemoveFile, {link, ""}, ShortcutUndoFlags(linkExisted));
    run.UninstLog.Add(uninstlog::utRemoveFile, {pif}, ShortcutUndoFlags(pifExisted));
  }
  AdvanceProgress(1000);
}

void CreateShortcutEntries(TInstallRun& run) {
  for (const package::TIconEntry& entry : package::IconEntries) {
    if (!startup::IconEntryApplies(&startup::WizardComponents, &WizardTasks, startup::WizardNoIcons, entry)) continue;
    try {
      CreateShortcutEntry(run, entry);
    } catch (const win::EAbort&) {
      // Abort has to pass through to the driver, which rolls back; the handler below would merely
      // show an error and go on with the next entry.
      throw;
    } catch (const std::exception& error) {
      ui::Application().ShowException(error);
    }
    PollUserEvents();
    ShowFileNameLine("", false);
  }
}

}  // namespace install
