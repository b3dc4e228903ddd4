// The prefix is built in a private staging directory and moved into place at
// the end, so an interrupted creation never leaves something that looks like a
// prefix. User folders are plain directories: a prefix made here never writes
// into the user's home, unlike Wine's, which links Desktop, Documents... there.
//
// NOTE: no .update-timestamp is written. Without it Wine runs its own prefix
// update at its first start and adds what only Wine provides (its builtin DLLs
// in system32, fonts, COM registrations) while keeping our values.
#include "win/prefix/FreshPrefix.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "win/Constants.h"
#include "win/ErrorCodes.h"
#include "win/prefix/CodePage.h"
#include "win/prefix/Registry.h"
#include "win/prefix/ShellFolders.h"

namespace win::prefix {

namespace fs = std::filesystem;

namespace {

// Key name of the one profile that WriteMachineKeys enters below ProfileList.
constexpr const char* UserSid = "S-1-5-21-0-0-0-1000";
constexpr const char* CurrentVersion = "Software\\Microsoft\\Windows\\CurrentVersion";
// The 32-bit paths spell out Wow6432Node because NewKey works in the 64-bit view, where nothing is
// redirected there.
constexpr const char* CurrentVersion32 = "Software\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion";
constexpr const char* NtCurrentVersion = "Software\\Microsoft\\Windows NT\\CurrentVersion";
constexpr const char* NtCurrentVersion32 = "Software\\Wow6432Node\\Microsoft\\Windows NT\\CurrentVersion";
constexpr const char* Control = "System\\CurrentControlSet\\Control";

// Folders of drive_c besides the shell folders.
constexpr const char* SystemFolders[] = {
    "windows/system32", "windows/syswow64", "windows/Fonts", "windows/temp", "windows/inf", "windows/help",
    "Program Files/Common Files", "Program Files (x86)/Common Files",
};

// Keys under Software that the 32-bit view shares with the 64-bit one, as
// Wine's wine.inf links them: Software\Wow6432Node\<key> -> Software\<key>.
constexpr const char* SharedSoftwareKeys[] = {
    "Microsoft\\Clients",
    "Microsoft\\Cryptography\\Calais\\Current",
    "Microsoft\\Cryptography\\Calais\\Readers",
    "Microsoft\\Cryptography\\Services",
    "Microsoft\\CTF\\SystemShared",
    "Microsoft\\CTF\\TIP",
    "Microsoft\\DFS",
    "Microsoft\\Driver Signing",
    "Microsoft\\EnterpriseCertificates",
    "Microsoft\\EventSystem",
    "Microsoft\\MSMQ",
    "Microsoft\\Non-Driver Signing",
    "Microsoft\\Notepad\\DefaultFonts",
    "Microsoft\\OLE",
    "Microsoft\\RAS",
    "Microsoft\\RPC",
    "Microsoft\\SystemCertificates",
    "Microsoft\\TermServLicensing",
    "Microsoft\\Transaction Server",
    "Microsoft\\Windows\\CurrentVersion\\App Paths",
    "Microsoft\\Windows\\CurrentVersion\\Control Panel\\Cursors\\Schemes",
    "Microsoft\\Windows\\CurrentVersion\\Explorer\\AutoplayHandlers",
    "Microsoft\\Windows\\CurrentVersion\\Explorer\\DriveIcons",
    "Microsoft\\Windows\\CurrentVersion\\Explorer\\KindMap",
    "Microsoft\\Windows\\CurrentVersion\\Group Policy",
    "Microsoft\\Windows\\CurrentVersion\\Policies",
    "Microsoft\\Windows\\CurrentVersion\\PreviewHandlers",
    "Microsoft\\Windows\\CurrentVersion\\Setup",
    "Microsoft\\Windows\\CurrentVersion\\Telephony\\Locations",
    "Microsoft\\Windows NT\\CurrentVersion\\Console",
    "Microsoft\\Windows NT\\CurrentVersion\\FontDpi",
    "Microsoft\\Windows NT\\CurrentVersion\\FontLink",
    "Microsoft\\Windows NT\\CurrentVersion\\FontMapper",
    "Microsoft\\Windows NT\\CurrentVersion\\Fonts",
    "Microsoft\\Windows NT\\CurrentVersion\\FontSubstitutes",
    "Microsoft\\Windows NT\\CurrentVersion\\Gre_Initialize",
    "Microsoft\\Windows NT\\CurrentVersion\\Image File Execution Options",
    "Microsoft\\Windows NT\\CurrentVersion\\LanguagePack",
    "Microsoft\\Windows NT\\CurrentVersion\\NetworkCards",
    "Microsoft\\Windows NT\\CurrentVersion\\Perflib",
    "Microsoft\\Windows NT\\CurrentVersion\\Ports",
    "Microsoft\\Windows NT\\CurrentVersion\\Print",
    "Microsoft\\Windows NT\\CurrentVersion\\ProfileList",
    "Microsoft\\Windows NT\\CurrentVersion\\Time Zones",
    "Policies",
    "Registered Applications",
};

struct LinkedKey {
  const char* Link;
  const char* Target;  // below \Registry\Machine
};

// The first entry creates Software\Classes\Wow6432Node as its target, and the next three place
// links inside that key. Software\Wow6432Node\Classes\TypeLib therefore leads through
// Software\Classes\Wow6432Node\TypeLib to Software\Classes\TypeLib.
constexpr LinkedKey OtherLinks[] = {
    {"Software\\Wow6432Node\\Classes", "Software\\Classes\\Wow6432Node"},
    {"Software\\Classes\\Wow6432Node\\AppId", "Software\\Classes\\AppId"},
    {"Software\\Classes\\Wow6432Node\\Protocols", "Software\\Classes\\Protocols"},
    {"Software\\Classes\\Wow6432Node\\TypeLib", "Software\\Classes\\TypeLib"},
    {"Software\\Microsoft\\Windows\\CurrentVersion\\Time Zones",
     "Software\\Microsoft\\Windows NT\\CurrentVersion\\Time Zones"},
    {"Software\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\Time Zones",
     "Software\\Microsoft\\Windows NT\\CurrentVersion\\Time Zones"},
};

// Class keys that the 32-bit view keeps apart.
constexpr const char* SeparateClassKeys[] = {"CLSID", "DirectShow", "Interface", "Media Type", "MediaFoundation"};

// Created without values below CurrentVersion, once for each view.
constexpr const char* RunKeys[] = {"Run", "RunOnce", "RunServices", "RunServicesOnce", "Uninstall"};

// A key of the new registry, created in the 64-bit view, written value by value.
class NewKey {
 public:
  // Creates the key, or opens it if it is there already, and throws when that fails; the
  // destructor does not run then, so no unopened handle is closed. The setters return the object
  // itself, so a key can be written as one chain on a temporary, whose handle is closed at the end
  // of the statement.
  NewKey(Registry& registry, HKEY root, const std::string& path, DWORD options = REG_OPTION_NON_VOLATILE)
      : Registry_(registry), Path(path) {
    Check(Registry_.RegCreateKeyEx(root, path, "", options, KEY_ALL_ACCESS | KEY_WOW64_64KEY, Handle, nullptr));
  }
  // A copy would close the same handle a second time.
  NewKey(const NewKey&) = delete;
  NewKey& operator=(const NewKey&) = delete;
  ~NewKey() { Registry_.RegCloseKey(Handle); }

  // The terminating NUL is part of the stored data, so an empty string is stored as one byte, not
  // as none.
  NewKey& Sz(const std::string& name, const std::string& value) { return Set(name, REG_SZ, value + '\0'); }
  NewKey& ExpandSz(const std::string& name, const std::string& value) {
    return Set(name, REG_EXPAND_SZ, value + '\0');
  }
  NewKey& Dword(const std::string& name, DWORD value) {
    std::string bytes(4, '\0');
    // Little-endian whatever the host's byte order: 0x100 becomes 00 01 00 00.
    for (int i = 0; i < 4; ++i) bytes[i] = static_cast<char>((value >> (8 * i)) & 0xFF);
    return Set(name, REG_DWORD, bytes);
  }
  // The target as Wine stores it: UTF-16LE without a terminating NUL.
  NewKey& LinkTarget(const std::string& ntPath) {
    std::string bytes;
    // Adding a zero byte makes UTF-16 of ASCII text only, which the targets in the tables above
    // are: R becomes 52 00.
    for (char c : ntPath) {
      bytes += c;
      bytes += '\0';
    }
    return Set("SymbolicLinkValue", REG_LINK, bytes);
  }

 private:
  NewKey& Set(const std::string& name, DWORD type, const std::string& bytes) {
    Check(Registry_.RegSetValueEx(Handle, name, type, reinterpret_cast<const BYTE*>(bytes.data()),
                                  static_cast<DWORD>(bytes.size())));
    return *this;
  }
  // Turns an error code into an exception, so one failed value ends the whole creation and
  // CreateFreshPrefix drops the staging directory.
  void Check(LONG result) const {
    if (result != static_cast<LONG>(ERROR_SUCCESS))
      throw std::runtime_error("cannot write the registry key " + Path + " (error " + std::to_string(result) + ")");
  }

  Registry& Registry_;
  std::string Path;
  HKEY Handle = 0;
};

// The target is created first, so the link does not point to a missing key. The link's value goes
// through the handle that created the link, because opening it by name would lead on to the
// target. For Microsoft\OLE, the key below Software\Wow6432Node receives
// \Registry\Machine\Software\Microsoft\OLE.
void CreateLink(Registry& registry, const std::string& link, const std::string& target) {
  NewKey(registry, HKEY_LOCAL_MACHINE, target);
  NewKey(registry, HKEY_LOCAL_MACHINE, link, REG_OPTION_CREATE_LINK).LinkTarget("\\Registry\\Machine\\" + target);
}

// Wine names the computer after the host, upper-cased, up to the first dot, at most 15 characters.
std::string ComputerName() {
  char host[256] = {};
  // The buffer starts zeroed and its last byte is not offered to gethostname, so a name that is
  // cut short still ends in NUL.
  std::string name = gethostname(host, sizeof host - 1) == 0 ? host : "";
  // Without a dot, find returns npos and the minimum is 15. The host build-server-0123.lan becomes
  // BUILD-SERVER-01; a failed call or a leading dot leaves the name empty, and LOCALHOST takes its
  // place.
  name = name.substr(0, std::min(name.find('.'), std::size_t{15}));
  for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return name.empty() ? "LOCALHOST" : name;
}

// Writes each selected folder twice: with its path resolved for userName, and as an expandable
// string that keeps its variables. The flag common picks either the shared folders or the user's
// own. The prefix is put straight in front of both key names, so it must bring its own trailing
// backslash, as ".Default\" does.
void WriteShellFolders(Registry& registry, HKEY root, const std::string& prefix, bool common,
                       const std::string& userName) {
  NewKey expanded(registry, root, prefix + ShellFoldersKey);
  NewKey unexpanded(registry, root, prefix + UserShellFoldersKey);
  for (const KnownShellFolder& folder : KnownShellFolders()) {
    if (folder.Common != common) continue;
    expanded.Sz(folder.ValueName, ExpandedPath(folder, userName));
    unexpanded.ExpandSz(folder.ValueName, UnexpandedPath(folder));
  }
}

void WriteMachineKeys(Registry& registry, const std::string& userName, const std::string& computer) {
  const std::string profile = "C:\\users\\" + userName;
  // Links go in before the plain keys, so no later write can first create an ordinary key where a
  // link belongs.
  for (const char* key : SharedSoftwareKeys)
    CreateLink(registry, std::string("Software\\Wow6432Node\\") + key, std::string("Software\\") + key);
  for (const LinkedKey& link : OtherLinks) CreateLink(registry, link.Link, link.Target);
  // These are real keys below the target of the Classes link: Software\Wow6432Node\Classes\CLSID
  // and Software\Classes\Wow6432Node\CLSID are the same key, while Software\Classes\CLSID is
  // another.
  for (const char* key : SeparateClassKeys)
    NewKey(registry, HKEY_LOCAL_MACHINE, std::string("Software\\Classes\\Wow6432Node\\") + key);

  // Each view has its own program files; both views name both.
  for (bool view32 : {false, true}) {
    // Only the values without (x86) follow the view. The 64-bit pass names C:\Program Files and
    // C:\Program Files (x86); the 32-bit pass names the second folder in both values.
    const std::string programFiles = view32 ? "C:\\Program Files (x86)" : "C:\\Program Files";
    NewKey(registry, HKEY_LOCAL_MACHINE, view32 ? CurrentVersion32 : CurrentVersion)
        .Sz("CommonFilesDir", programFiles + "\\Common Files")
        .Sz("CommonFilesDir (x86)", "C:\\Program Files (x86)\\Common Files")
        .Sz("ProductId", "12345-oem-0000001-54321")
        .Sz("ProgramFilesDir", programFiles)
        .Sz("ProgramFilesDir (x86)", "C:\\Program Files (x86)")
        .ExpandSz("ProgramFilesPath", "%ProgramFiles%")
        .Sz("RegisteredOrganization", "")
        .Sz("RegisteredOwner", "");
    for (const char* run : RunKeys)
      NewKey(registry, HKEY_LOCAL_MACHINE, std::string(view32 ? CurrentVersion32 : CurrentVersion) + "\\" + run);
    // 32-bit programs read the version from their own view.
    NewKey(registry, HKEY_LOCAL_MACHINE, view32 ? NtCurrentVersion32 : NtCurrentVersion)
        .Sz("CSDVersion", "Service Pack 1")
        .Sz("CurrentBuild", "7601")
        .Sz("CurrentBuildNumber", "7601")
        .Sz("CurrentType", "Uniprocessor Free")
        .Sz("CurrentVersion", "6.1")
        .Dword("InstallDate", 0x4be5019a)
        .Sz("ProductId", "12345-oem-0000001-54321")
        .Sz("ProductName", "Microsoft Windows 7")
        .Sz("RegisteredOrganization", "")
        .Sz("RegisteredOwner", "")
        .Sz("SystemRoot", "C:\\windows");
  }
  // Written once for both views, because ProfileList is one of the SharedSoftwareKeys and its
  // 32-bit path is a link to this key.
  NewKey(registry, HKEY_LOCAL_MACHINE, std::string(NtCurrentVersion) + "\\ProfileList")
      .ExpandSz("ProfilesDirectory", "C:\\users")
      .ExpandSz("ProgramData", "C:\\ProgramData")
      .ExpandSz("Public", "C:\\users\\Public");
  // The path must match the profile folder that Populate creates below drive_c/users.
  NewKey(registry, HKEY_LOCAL_MACHINE, std::string(NtCurrentVersion) + "\\ProfileList\\" + UserSid)
      .Dword("Flags", 0)
      .Sz("ProfileImagePath", profile);

  NewKey(registry, HKEY_LOCAL_MACHINE, std::string(Control) + "\\ProductOptions").Sz("ProductType", "WinNT");
  NewKey(registry, HKEY_LOCAL_MACHINE, std::string(Control) + "\\Windows").Dword("CSDVersion", 0x100);
  NewKey(registry, HKEY_LOCAL_MACHINE, std::string(Control) + "\\ComputerName\\ComputerName")
      .Sz("ComputerName", computer);
  // hardware_concurrency may return 0 when the number is unknown, which max raises to 1. The
  // number is taken from the host once, at creation. Values that contain %SystemRoot% are stored
  // as expandable strings, since a plain string is not marked for expansion.
  NewKey(registry, HKEY_LOCAL_MACHINE, std::string(Control) + "\\Session Manager\\Environment")
      .ExpandSz("ComSpec", "%SystemRoot%\\system32\\cmd.exe")
      .Sz("NUMBER_OF_PROCESSORS", std::to_string(std::max(1u, std::thread::hardware_concurrency())))
      .Sz("OS", "Windows_NT")
      .ExpandSz("PATH",
                "%SystemRoot%\\system32;%SystemRoot%;%SystemRoot%\\system32\\wbem;"
                "%SystemRoot%\\system32\\WindowsPowershell\\v1.0")
      .Sz("PATHEXT", ".com;.exe;.bat;.cmd;.vbs;.vbe;.js;.jse;.wsf;.wsh")
      .Sz("PROCESSOR_ARCHITECTURE", "AMD64")
      .ExpandSz("TEMP", "%SystemRoot%\\temp")
      .ExpandSz("TMP", "%SystemRoot%\\temp")
      .ExpandSz("windir", "%SystemRoot%")
      .Sz("winsysdir", "C:\\windows\\system32");
  WriteShellFolders(registry, HKEY_LOCAL_MACHINE, "", true, userName);
  NewKey(registry, HKEY_LOCAL_MACHINE, "Software\\Wine");
}

// Fills HKEY_CURRENT_USER and the shell folders of .Default. The user and computer names must be
// those given to WriteMachineKeys, or the profile path and the computer name would differ between
// the two halves of the registry.
void WriteUserKeys(Registry& registry, const std::string& userName, const std::string& computer) {
  const std::string profile = "C:\\users\\" + userName;
  // Wine writes the expanded path; the variable keeps TEMP right when the profile is renamed.
  NewKey(registry, HKEY_CURRENT_USER, "Environment")
      .ExpandSz("TEMP", "%USERPROFILE%\\Temp")
      .ExpandSz("TMP", "%USERPROFILE%\\Temp");
  NewKey(registry, HKEY_CURRENT_USER, "Volatile Environment")
      .Sz("APPDATA", profile + "\\AppData\\Roaming")
      .Sz("CLIENTNAME", "Console")
      .Sz("HOMEDRIVE", "C:")
      .Sz("HOMEPATH", "\\users\\" + userName)
      .Sz("HOMESHARE", "")
      .Sz("LOCALAPPDATA", profile + "\\AppData\\Local")
      .Sz("LOGONSERVER", "\\\\" + computer)
      .Sz("SESSIONNAME", "Console")
      .Sz("USERDOMAIN", computer)
      .Sz("USERNAME", userName)
      .Sz("USERPROFILE", profile);
  WriteShellFolders(registry, HKEY_CURRENT_USER, "", false, userName);
  NewKey(registry, HKEY_CURRENT_USER, std::string(CurrentVersion) + "\\Run");
  NewKey(registry, HKEY_CURRENT_USER, std::string(CurrentVersion) + "\\RunOnce");
  NewKey(registry, HKEY_CURRENT_USER, "Software\\Wine");
  // ExpandedPath gets the same user name here, so the resolved paths equal those under
  // HKEY_CURRENT_USER.
  WriteShellFolders(registry, HKEY_USERS, ".Default\\", false, userName);
}

std::string HostFolder(const KnownShellFolder& folder, const std::string& userName) {
  std::string windowsPath = ExpandedPath(folder, userName).substr(3);  // below "C:\"
  std::replace(windowsPath.begin(), windowsPath.end(), '\\', '/');
  return windowsPath;
}

void WriteTextFile(const fs::path& path, const std::string& text) {
  std::ofstream file(path, std::ios::binary);
  file << text;
  file.close();
  // Checked after close, because buffered text may reach the file only then. A failed open leaves
  // the stream in a failed state as well, so it is reported here too.
  if (!file) throw std::runtime_error("cannot write " + path.string());
}

// Everything a prefix holds, in an empty directory.
void Populate(const fs::path& directory, const std::string& userName) {
  const fs::path driveC = directory / "drive_c";
  // create_directories also makes the parents and accepts folders that exist, so this list and the
  // shell folders may overlap.
  for (const char* folder : SystemFolders) fs::create_directories(driveC / folder);
  for (const KnownShellFolder& folder : KnownShellFolders())
    fs::create_directories(driveC / HostFolder(folder, userName));
  // The folder behind %USERPROFILE%\Temp, which WriteUserKeys stores as TEMP and TMP.
  fs::create_directories(driveC / "users" / userName / "Temp");
  WriteTextFile(driveC / "windows/win.ini", "[mail]\r\nmapi=1\r\n");
  WriteTextFile(driveC / "windows/system.ini",
                "[mci]\r\nMPEGVideo=mciqtz32.dll\r\nMPEGVideo2=mciqtz32.dll\r\navivideo=mciavi32.dll\r\n"
                "cdaudio=mcicda.dll\r\nsequencer=mciseq.dll\r\nvcr=mcivisca.drv\r\n; videodisc=mcipionr.drv\r\n"
                "waveaudio=mciwave.dll\r\n[drivers32]\r\nmsacm.imaadpcm=imaadp32.acm\r\n"
                "msacm.msadpcm=msadp32.acm\r\nmsacm.msg711=msg711.acm\r\nmsacm.l3acm=l3codeca.acm\r\n"
                "msacm.msgsm610=msgsm32.acm\r\nvidc.mrle=msrle32.dll\r\nvidc.msvc=msvidc32.dll\r\n"
                "vidc.cvid=iccvid.dll\r\n; vidc.IV50=ir50_32.dll\r\n; vidc.IV31=ir32_32.dll\r\n"
                "; vidc.IV32=ir32_32.dll\r\n");

  fs::create_directory(directory / "dosdevices");
  // Relative, so the prefix stays valid when it is moved or copied.
  fs::create_directory_symlink("../drive_c", directory / "dosdevices/c:");
  // Absolute, unlike c:, because the host's root does not move with the prefix.
  fs::create_directory_symlink("/", directory / "dosdevices/z:");

  // The registry holds UTF-8 here, so any user name goes in unchanged.
  Registry registry(PrefixLayout{directory.string(), userName}, CodePage(65001), false);
  // Determined once and passed to both writers, so ComputerName, USERDOMAIN and LOGONSERVER agree.
  const std::string computer = ComputerName();
  WriteMachineKeys(registry, userName, computer);
  WriteUserKeys(registry, userName, computer);
  // A failed save has to stop the creation here, before CreateFreshPrefix moves the staging
  // directory into place.
  if (registry.Flush() != static_cast<LONG>(ERROR_SUCCESS))
    throw std::runtime_error("cannot save the registry: " + registry.FlushErrorMessage());
}

// The name becomes a single path component below drive_c/users, so separators, "." and ".." would
// lead to another folder; the other characters are not allowed in Windows file names. The cast to
// unsigned char lets bytes from 0x80 up pass, and with them UTF-8 names; as negative chars they
// would count as control characters.
void CheckUserName(const std::string& userName) {
  bool invalid = userName.empty() || userName == "." || userName == ".." ||
                 userName.find_first_of("/\\:*?\"<>|") != std::string::npos ||
                 std::any_of(userName.begin(), userName.end(),
                             [](char c) { return static_cast<unsigned char>(c) < 0x20; });
  if (invalid) throw std::runtime_error("the user name \"" + userName + "\" cannot name a profile folder");
}

fs::path MakeStagingDirectory(const fs::path& parent, const std::string& namePrefix) {
  std::string pattern = (parent / (namePrefix + "XXXXXX")).string();
  // mkdtemp replaces the six X in place, so it needs a writable buffer that ends in NUL. It
  // creates the directory with access for the owner alone.
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  if (!mkdtemp(buffer.data())) throw std::runtime_error("cannot create a directory in " + parent.string());
  return fs::path(buffer.data());
}

// Asks the system to put a finished rename on disk, since the entry belongs to the directory and
// not to the file moved. Failures are not reported: the prefix is already in place when this runs.
void SyncDirectory(const fs::path& directory) {
  int descriptor = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (descriptor < 0) return;
  fsync(descriptor);
  ::close(descriptor);
}

// Into an existing empty directory, entry by entry; what marks a prefix goes last.
void MoveEntries(const fs::path& staging, const fs::path& target) {
  // The names are collected before the first rename, because it is unspecified whether a directory
  // iterator notices entries that vanish while it runs.
  std::vector<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(staging))
    names.push_back(entry.path().filename().string());
  // PrefixExists looks for dosdevices and system.reg, so drive_c and other entries of rank 0 move
  // before them. Stopping among those leaves a target that does not yet count as a prefix.
  auto rank = [](const std::string& name) { return name == "system.reg" ? 2 : name == "dosdevices" ? 1 : 0; };
  std::stable_sort(names.begin(), names.end(),
                   [&](const std::string& a, const std::string& b) { return rank(a) < rank(b); });
  std::vector<std::string> moved;
  try {
    for (const std::string& name : names) {
      fs::rename(staging / name, target / name);
      // Recorded after the rename has succeeded, so the handler removes just the entries that this
      // call put into the target.
      moved.push_back(name);
    }
  } catch (...) {
    // The error code keeps a failed removal from replacing the exception that is being handled.
    // The entries are deleted and not moved back, because the caller discards the staging
    // directory anyway.
    std::error_code ignored;
    for (const std::string& name : moved) fs::remove_all(target / name, ignored);
    throw;
  }
}

}  // namespace

// One of the two entries is enough. symlink_status does not follow links, so a dangling link with
// one of these names counts as well. Errors go into the error code and do not throw; a path that
// cannot be examined counts as absent.
bool PrefixExists(const PrefixLayout& layout) {
  std::error_code error;
  return fs::exists(fs::symlink_status(layout.HostPath("system.reg"), error)) ||
         fs::exists(fs::symlink_status(layout.HostPath("dosdevices"), error));
}

// Accepts a target that is missing or is an empty directory. A missing one appears through a
// single rename of the finished staging directory; an existing one is kept and filled entry by
// entry. A standard exception on the way removes the staging directory and is thrown again as a
// runtime_error that names the target.
void CreateFreshPrefix(const PrefixLayout& layout) {
  const fs::path target(layout.Directory);
  const std::string failure = "Cannot create the prefix " + layout.Directory + ": ";
  // Stays empty until MakeStagingDirectory succeeds, which tells the handler whether there is
  // anything to remove.
  fs::path staging;
  try {
    // The checks come before the first change on disk, so a refused request leaves the target and
    // its parents as they were.
    CheckUserName(layout.UserName);
    if (PrefixExists(layout)) throw std::runtime_error("it exists already");
    const bool inPlace = fs::exists(target);
    if (inPlace && !fs::is_directory(target)) throw std::runtime_error("it is not a directory");
    // Has to run before MakeStagingDirectory, which puts its directory inside an existing target
    // and would make it non-empty.
    if (inPlace && !fs::is_empty(target))
      throw std::runtime_error("the directory is not empty and holds no prefix; choose a new or an empty directory");
    // A bare relative name such as games has no parent path; the current directory stands in for
    // it.
    const fs::path parent = target.parent_path().empty() ? fs::path(".") : target.parent_path();
    if (!inPlace) fs::create_directories(parent);

    // Staging must be on the file system it is renamed within, and an existing target may be a
    // mount point of its own, so there it goes inside. For a missing /data/games the directory is
    // /data/.games.cv-new- plus six characters; for an existing one it is /data/games/.cv-new-
    // plus six.
    staging = MakeStagingDirectory(inPlace ? target : parent,
                                   inPlace ? ".cv-new-" : "." + target.filename().string() + ".cv-new-");
    Populate(staging, layout.UserName);
    if (inPlace) {
      MoveEntries(staging, target);
      // MoveEntries has emptied the directory by now; remove fails on one that still holds
      // entries.
      fs::remove(staging);
      SyncDirectory(target);
    } else {
      // Fails when someone else created the directory meanwhile.
      fs::rename(staging, target);
      // The rename changed an entry of the parent, so that is the directory to sync.
      SyncDirectory(parent);
    }
  } catch (const std::exception& error) {
    std::error_code ignored;
    // remove_all deletes symbolic links without following them. That matters here: dosdevices/z:
    // points to the host's root directory.
    if (!staging.empty()) fs::remove_all(staging, ignored);
    throw std::runtime_error(failure + error.what());
  }
}

}  // namespace win::prefix
