// The shell folders behind the constants {userdesktop} to {localappdata}:
// their names, their CSIDLs, and the lookup with its per-run cache.
#pragma once

#include <optional>
#include <string>

namespace startup {

// The row of the folder table, 0 to 10.
enum TShellFolderID : int {
  sfDesktop = 0,
  sfStartMenu = 1,
  sfPrograms = 2,
  sfStartup = 3,
  sfSendTo = 4,
  sfFonts = 5,
  sfAppData = 6,
  sfDocs = 7,
  sfTemplates = 8,
  sfFavorites = 9,
  sfLocalAppData = 10,
};

// The folder from SHGetFolderPathA (the function start-up loaded), without
// a trailing backslash unless it is a root; empty when the system has none.
// All users' folders exist only for an administrator on the NT family (and
// the application data and documents rows always); the current user's
// folder stands in for an all-users folder that is missing. Unless
// readOnly, the folder is created when missing. A found folder is cached for
// the rest of the run; a read-only miss is asked again next time.
std::string GetShellFolder(bool common, TShellFolderID id, bool readOnly);

// The shell-folder constant of that name: the current user's names first,
// then the all-users names. nullopt for a name that is none.
struct TShellFolderConstant {
  bool Common;
  TShellFolderID ID;
};
std::optional<TShellFolderConstant> FindShellFolderConstant(const std::string& name);

}  // namespace startup
