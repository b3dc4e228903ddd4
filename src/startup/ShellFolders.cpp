/*
 * Turns a folder row and an all-users flag into a path, and a constant's name into such a row and
 * flag. A request is first narrowed by the user's rights, then answered from the cache in the run
 * state or by the system call. Until the function pointer is loaded, an uncached lookup comes out
 * empty.
 */
#include "startup/ShellFolders.h"

#include <array>

#include "startup/RunState.h"
#include "sysops/PathHelpers.h"
#include "win/Constants.h"

namespace startup {

namespace {

struct TShellFolderRow {
  const char* UserName;
  int UserCsidl;
  const char* CommonName;
  int CommonCsidl;
};

// Indexed by TShellFolderID, so the order of rows must match the enum; rows without an all-users
// variant repeat the same name and CSIDL.
constexpr std::array<TShellFolderRow, ShellFolderCount> ShellFolderTable = {{
    {"userdesktop", win::CSIDL_DESKTOPDIRECTORY, "commondesktop", win::CSIDL_COMMON_DESKTOPDIRECTORY},
    {"userstartmenu", win::CSIDL_STARTMENU, "commonstartmenu", win::CSIDL_COMMON_STARTMENU},
    {"userprograms", win::CSIDL_PROGRAMS, "commonprograms", win::CSIDL_COMMON_PROGRAMS},
    {"userstartup", win::CSIDL_STARTUP, "commonstartup", win::CSIDL_COMMON_STARTUP},
    {"sendto", win::CSIDL_SENDTO, "sendto", win::CSIDL_SENDTO},
    {"fonts", win::CSIDL_FONTS, "fonts", win::CSIDL_FONTS},
    {"userappdata", win::CSIDL_APPDATA, "commonappdata", win::CSIDL_COMMON_APPDATA},
    {"userdocs", win::CSIDL_PERSONAL, "commondocs", win::CSIDL_COMMON_DOCUMENTS},
    {"usertemplates", win::CSIDL_TEMPLATES, "commontemplates", win::CSIDL_COMMON_TEMPLATES},
    {"userfavorites", win::CSIDL_FAVORITES, "commonfavorites", win::CSIDL_COMMON_FAVORITES},
    {"localappdata", win::CSIDL_LOCAL_APPDATA, "localappdata", win::CSIDL_LOCAL_APPDATA},
}};

std::string LookUp(bool common, TShellFolderID id, bool readOnly) {
  TShellFolderCacheEntry& entry = ShellFolderCache[common ? 1 : 0][static_cast<std::size_t>(id)];
  if (entry.Known) return entry.Path;
  const TShellFolderRow& row = ShellFolderTable[static_cast<std::size_t>(id)];
  int csidl = common ? row.CommonCsidl : row.UserCsidl;
  if (!readOnly) csidl |= win::CSIDL_FLAG_CREATE;
  char path[win::MAX_PATH + 1] = {};
  std::string value;
  if (SHGetFolderPathFunc && win::SUCCEEDED(SHGetFolderPathFunc(0, csidl, 0, win::SHGFP_TYPE_CURRENT, path)))
    value = sysops::RemoveBackslashUnlessRoot(path);
  entry.Path = value;
  // The empty result of a creating lookup is remembered too; only a read-only miss stays open,
  // since a later call may create the folder.
  entry.Known = !(readOnly && value.empty());
  return value;
}

}  // namespace

std::string GetShellFolder(bool common, TShellFolderID id, bool readOnly) {
  // Without administrator rights on NT, common sfDesktop becomes the user's desktop, yet common
  // sfDocs still asks for the all-users row.
  if (common && !(IsNT && IsAdmin) && id != sfAppData && id != sfDocs) common = false;
  std::string value = LookUp(common, id, readOnly);
  if (value.empty() && common) value = LookUp(false, id, readOnly);
  return value;
}

std::optional<TShellFolderConstant> FindShellFolderConstant(const std::string& name) {
  for (std::size_t id = 0; id < ShellFolderTable.size(); ++id)
    if (name == ShellFolderTable[id].UserName) return TShellFolderConstant{false, static_cast<TShellFolderID>(id)};
  // "sendto" and "fonts" stand in both columns and are found by the first loop, so they come back
  // with Common false.
  for (std::size_t id = 0; id < ShellFolderTable.size(); ++id)
    if (name == ShellFolderTable[id].CommonName) return TShellFolderConstant{true, static_cast<TShellFolderID>(id)};
  return std::nullopt;
}

}  // namespace startup
