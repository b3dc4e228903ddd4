// Wine's shell prefers User Shell Folders (expanded) over Shell Folders, and
// falls back on the paths a fresh prefix has. The shell folder keys live in
// the 64-bit view, where Wine's own shell writes them; the program files
// values are read in the process's view, so a 32-bit process gets the (x86) ones.
#include "win/prefix/ShellFolders.h"

#include <vector>

#include "win/Constants.h"
#include "win/ErrorCodes.h"
#include "win/LastError.h"
#include "win/prefix/Registry.h"

namespace win::prefix {

namespace {

using enum ShellFolderBase;

// As a fresh Wine prefix holds them (values of both keys, same names).
constexpr KnownShellFolder Folders[] = {
    {"Administrative Tools", false, Profile,
     "AppData\\Roaming\\Microsoft\\Windows\\Start Menu\\Programs\\Administrative Tools", CSIDL_ADMINTOOLS},
    {"AppData", false, Profile, "AppData\\Roaming", CSIDL_APPDATA},
    {"Cache", false, Profile, "AppData\\Local\\Microsoft\\Windows\\INetCache", CSIDL_INTERNET_CACHE},
    {"Cookies", false, Profile, "AppData\\Local\\Microsoft\\Windows\\INetCookies", CSIDL_COOKIES},
    {"Desktop", false, Profile, "Desktop", CSIDL_DESKTOPDIRECTORY},
    {"Favorites", false, Profile, "Favorites", CSIDL_FAVORITES},
    {"Fonts", false, Windows, "Fonts", -1},
    {"History", false, Profile, "AppData\\Local\\Microsoft\\Windows\\History", CSIDL_HISTORY},
    {"Local AppData", false, Profile, "AppData\\Local", CSIDL_LOCAL_APPDATA},
    {"My Music", false, Profile, "Music", CSIDL_MYMUSIC},
    {"My Pictures", false, Profile, "Pictures", CSIDL_MYPICTURES},
    {"My Videos", false, Profile, "Videos", CSIDL_MYVIDEO},
    {"NetHood", false, Profile, "AppData\\Roaming\\Microsoft\\Windows\\Network Shortcuts", CSIDL_NETHOOD},
    {"Personal", false, Profile, "Documents", CSIDL_PERSONAL},
    {"PrintHood", false, Profile, "AppData\\Roaming\\Microsoft\\Windows\\Printer Shortcuts", CSIDL_PRINTHOOD},
    {"Programs", false, Profile, "AppData\\Roaming\\Microsoft\\Windows\\Start Menu\\Programs", CSIDL_PROGRAMS},
    {"Recent", false, Profile, "AppData\\Roaming\\Microsoft\\Windows\\Recent", CSIDL_RECENT},
    {"SendTo", false, Profile, "AppData\\Roaming\\Microsoft\\Windows\\SendTo", CSIDL_SENDTO},
    {"Start Menu", false, Profile, "AppData\\Roaming\\Microsoft\\Windows\\Start Menu", CSIDL_STARTMENU},
    {"StartUp", false, Profile, "AppData\\Roaming\\Microsoft\\Windows\\Start Menu\\Programs\\StartUp",
     CSIDL_STARTUP},
    {"Templates", false, Profile, "AppData\\Roaming\\Microsoft\\Windows\\Templates", CSIDL_TEMPLATES},
    {"{374DE290-123F-4565-9164-39C4925E467B}", false, Profile, "Downloads", -1},
    {"{4C5C32FF-BB9D-43B0-B5B4-2D72E54EAAA4}", false, Profile, "Saved Games", -1},
    {"{56784854-C6CB-462B-8169-88E350ACB882}", false, Profile, "Contacts", -1},
    {"{7D1D3A04-DEBB-4115-95CF-2F29DA2920DA}", false, Profile, "Searches", -1},
    {"{A520A1A4-1780-4FF6-BD18-167343C5AF16}", false, Profile, "AppData\\LocalLow", -1},
    {"{BFB9D5E0-C6A9-404C-B2B2-AE6DB6AF4968}", false, Profile, "Links", -1},
    {"Common Administrative Tools", true, ProgramData, "Microsoft\\Windows\\Start Menu\\Programs\\Administrative Tools",
     CSIDL_COMMON_ADMINTOOLS},
    {"Common AppData", true, ProgramData, "", CSIDL_COMMON_APPDATA},
    {"Common Desktop", true, Public, "Desktop", CSIDL_COMMON_DESKTOPDIRECTORY},
    {"Common Documents", true, Public, "Documents", CSIDL_COMMON_DOCUMENTS},
    // NOTE: Wine keeps the common favorites in the profile of the user.
    {"Common Favorites", true, Profile, "Favorites", CSIDL_COMMON_FAVORITES},
    {"Common Programs", true, ProgramData, "Microsoft\\Windows\\Start Menu\\Programs", CSIDL_COMMON_PROGRAMS},
    {"Common Start Menu", true, ProgramData, "Microsoft\\Windows\\Start Menu", CSIDL_COMMON_STARTMENU},
    {"Common StartUp", true, ProgramData, "Microsoft\\Windows\\Start Menu\\Programs\\StartUp", CSIDL_COMMON_STARTUP},
    {"Common Templates", true, ProgramData, "Microsoft\\Windows\\Templates", CSIDL_COMMON_TEMPLATES},
    {"CommonMusic", true, Public, "Music", CSIDL_COMMON_MUSIC},
    {"CommonPictures", true, Public, "Pictures", CSIDL_COMMON_PICTURES},
    {"CommonVideo", true, Public, "Videos", CSIDL_COMMON_VIDEO},
};

// An empty relative path gives the base alone, so "Common AppData" becomes "C:\ProgramData" with
// no backslash after it.
std::string Join(const std::string& base, const char* relative) {
  return *relative ? base + "\\" + relative : base;
}

// Searches the table from the top and returns the first row with this CSIDL. The caller has
// already cleared the flag bits, so the value cannot be -1 and the rows without a CSIDL are not
// reached from here.
const KnownShellFolder* FindFolder(int csidl) {
  // The desktop of the namespace is the desktop directory on disk.
  if (csidl == CSIDL_DESKTOP) csidl = CSIDL_DESKTOPDIRECTORY;
  for (const KnownShellFolder& folder : Folders)
    if (folder.Csidl == csidl) return &folder;
  // SHGetFolderPath turns the null into E_INVALIDARG.
  return nullptr;
}

// "D:\Music\" becomes "D:\Music", while "C:\" keeps its backslash because "C:" alone means the
// current directory of that drive. A lone "\" and an empty string come back unchanged.
std::string WithoutTrailingBackslash(std::string path) {
  while (path.size() > 1 && path.back() == '\\' && !(path.size() == 3 && path[1] == ':')) path.pop_back();
  return path;
}

}  // namespace

std::span<const KnownShellFolder> KnownShellFolders() { return Folders; }

// The variables stay in the text for ExpandEnvironment to replace when the value is read back. The
// Windows base has no variable, so "Fonts" has the same text here as in ExpandedPath.
std::string UnexpandedPath(const KnownShellFolder& folder) {
  switch (folder.Base) {
    case Profile: return Join("%USERPROFILE%", folder.RelativePath);
    case ProgramData: return Join("%ProgramData%", folder.RelativePath);
    case Public: return Join("%PUBLIC%", folder.RelativePath);
    case Windows: return Join("C:\\windows", folder.RelativePath);
  }
  // Reached only with a value outside the enumeration; the switch has no default, so a new base
  // needs a case here and in ExpandedPath.
  return {};
}

// Builds the path from fixed roots on drive C: and asks neither the registry nor the environment,
// which makes it usable as the last resort of CurrentPath. The Windows base does not follow
// Places_.WindowsDirectory.
std::string ExpandedPath(const KnownShellFolder& folder, const std::string& userName) {
  switch (folder.Base) {
    case Profile: return Join("C:\\users\\" + userName, folder.RelativePath);
    case ProgramData: return Join("C:\\ProgramData", folder.RelativePath);
    case Public: return Join("C:\\users\\Public", folder.RelativePath);
    case Windows: return Join("C:\\windows", folder.RelativePath);
  }
  return {};
}

// The registry is kept by reference and must outlive this object. The three functions are called
// without a check for emptiness, and an empty std::function throws when called.
ShellFolders::ShellFolders(Registry& registry, Places places, ExpandFunction expandEnvironment,
                           DirectoryExistsFunction directoryExists, CreateDirectoryFunction createDirectory)
    : Registry_(registry),
      Places_(std::move(places)),
      ExpandEnvironment(std::move(expandEnvironment)),
      DirectoryExists(std::move(directoryExists)),
      CreateDirectory_(std::move(createDirectory)) {}

// Chooses the folder in three steps: fixed places from Places_, the program files values, then the
// table through FindFolder. Whatever the source, the path is then trimmed, checked on disk and, if
// asked for, created. The output is cleared first and set last, so a failure leaves it empty.
HRESULT ShellFolders::SHGetFolderPath(int csidl, DWORD flags, std::string& path) {
  path.clear();
  const bool create = (csidl & CSIDL_FLAG_CREATE) != 0;
  // Any value but SHGFP_TYPE_DEFAULT counts as a request for the current path; no other value is
  // refused.
  const bool current = flags != SHGFP_TYPE_DEFAULT;
  // Serves both as the answer for SHGFP_TYPE_DEFAULT and as the fallback when the registry value
  // cannot be used.
  const std::string programFiles = Places_.Wow64 ? "C:\\Program Files (x86)" : "C:\\Program Files";
  std::string folder;
  // The flag bits share the integer with the folder number, so they must go before the comparison:
  // CSIDL_APPDATA with CSIDL_FLAG_CREATE has to select the same folder as CSIDL_APPDATA alone.
  switch (csidl & ~CSIDL_FLAG_MASK) {
    case CSIDL_WINDOWS: folder = Places_.WindowsDirectory; break;
    case CSIDL_SYSTEM: folder = Places_.SystemDirectory; break;
    // Wine's shell takes the fonts from the Windows directory, whatever the registry says.
    case CSIDL_FONTS: folder = Places_.WindowsDirectory + "\\Fonts"; break;
    case CSIDL_PROFILE: folder = "C:\\users\\" + Places_.UserName; break;
    case CSIDL_PROGRAM_FILES:
      folder = current ? CurrentVersionPath("ProgramFilesDir", programFiles) : programFiles;
      break;
    case CSIDL_PROGRAM_FILES_COMMON:
      folder = current ? CurrentVersionPath("CommonFilesDir", programFiles + "\\Common Files")
                       : programFiles + "\\Common Files";
      break;
    default: {
      // The table rows carry both a registry value name and a default path, so a single lookup
      // serves the current and the default request.
      const KnownShellFolder* known = FindFolder(csidl & ~CSIDL_FLAG_MASK);
      if (!known) return E_INVALIDARG;
      folder = current ? CurrentPath(*known) : ExpandedPath(*known, Places_.UserName);
    }
  }
  // Registry values may end in a backslash, so trimming comes after the choice of source and
  // before the disk is asked.
  folder = WithoutTrailingBackslash(folder);
  // Even a path found in the registry must exist as a directory; without the create flag a stale
  // value ends in an error and not in the default path.
  if (!DirectoryExists(folder)) {
    if (!create) return HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
    if (HRESULT result = CreatePath(folder); FAILED(result)) return result;
  }
  path = folder;
  return S_OK;
}

// Tries the two keys and then the built-in path. ReadPath reports each kind of failure as an empty
// string, so a value that is missing, empty, of another type or not fully expanded moves on to the
// next source. With USERPROFILE unset, "%USERPROFILE%\Desktop" is passed over and Shell Folders is
// asked.
std::string ShellFolders::CurrentPath(const KnownShellFolder& folder) {
  HKEY root = folder.Common ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER;
  std::string path = ReadPath(root, UserShellFoldersKey, folder.ValueName, KEY_WOW64_64KEY);
  if (path.empty()) path = ReadPath(root, ShellFoldersKey, folder.ValueName, KEY_WOW64_64KEY);
  if (path.empty()) path = ExpandedPath(folder, Places_.UserName);
  return path;
}

// The default stands in for a value that is missing, empty or unusable, as ReadPath makes no
// difference between them.
std::string ShellFolders::CurrentVersionPath(const char* valueName, const std::string& defaultPath) {
  // The view is 0, so the key is opened as the process itself sees it, unlike the shell folder
  // keys, which ask for KEY_WOW64_64KEY.
  std::string path = ReadPath(HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Windows\\CurrentVersion", valueName, 0);
  return path.empty() ? defaultPath : path;
}

// Opens the key for reading only, copies the value and closes the key again. No error code leaves
// this method: the callers need only know whether there is a usable path.
std::string ShellFolders::ReadPath(HKEY root, const char* subKey, const char* valueName, REGSAM view) {
  HKEY key = 0;
  if (Registry_.RegOpenKeyEx(root, subKey, KEY_QUERY_VALUE | view, key) != static_cast<LONG>(ERROR_SUCCESS))
    return {};
  DWORD type = REG_NONE;
  std::vector<BYTE> data;
  LONG result = Registry_.RegQueryValueEx(key, valueName, &type, &data);
  // Closed before the result is looked at, so the early return below cannot leave the key open.
  Registry_.RegCloseKey(key);
  // Data of another type, such as a number, must not be taken for the characters of a path.
  if (result != static_cast<LONG>(ERROR_SUCCESS) || (type != REG_SZ && type != REG_EXPAND_SZ)) return {};
  std::string path(data.begin(), data.end());
  // String data usually includes its terminating NUL, which would otherwise become part of the
  // path. If the data is empty or all NULs, find_last_not_of gives npos, npos + 1 wraps to 0 and
  // the whole string is erased.
  path.erase(path.find_last_not_of('\0') + 1);
  // Only REG_EXPAND_SZ is expanded and tested for a leftover percent sign; in a REG_SZ value the
  // sign is an ordinary character and stays.
  if (type == REG_EXPAND_SZ) {
    path = ExpandEnvironment(path);
    // A variable the environment lacks would make a folder named after it.
    if (path.find('%') != std::string::npos) return {};
  }
  return path;
}

// Works from the root downwards because a directory can only be made inside an existing one. Stops
// at the first failure and leaves the ancestors already made in place.
HRESULT ShellFolders::CreatePath(const std::string& path) {
  // Each missing ancestor in turn, after the drive root.
  std::size_t from = path.size() >= 3 && path[1] == ':' && path[2] == '\\' ? 3 : 0;
  for (std::size_t end = path.find('\\', from); ; end = path.find('\\', end + 1)) {
    // On the last round end is npos and substr returns the full path. A path that starts with a
    // backslash gives an empty ancestor first, which is skipped.
    std::string ancestor = path.substr(0, end);
    if (!ancestor.empty() && !DirectoryExists(ancestor) && !CreateDirectory_(ancestor)) {
      // Read at once, since the DirectoryExists call below may change the last error.
      DWORD error = GetLastError();
      // Someone else may have made it in the meantime.
      if (error != ERROR_ALREADY_EXISTS || !DirectoryExists(ancestor)) return HRESULT_FROM_WIN32(error);
    }
    // Must leave before the loop's step: npos + 1 is 0, and the search would start over.
    if (end == std::string::npos) break;
  }
  return S_OK;
}

}  // namespace win::prefix
