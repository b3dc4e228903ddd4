// Drives, volumes and the current directory, over the calls of win/Api.h.
#include "controls/NewFolderControlsVolumes.h"

#include <vector>

#include "win/Api.h"

namespace controls::volumes {

using namespace win;

namespace {

// Answers questions about drives from file attributes, the registry and a label file. RootExists
// is the common test: GetLogicalDrives runs it for A to Z, and GetDriveType falls back on it when
// WineDriveSetting gives no known type. GetVolumeInformation checks the attributes itself, because
// it has to tell an unreachable root from one that is no directory.
bool RootExists(const std::string& rootPath) {
  DWORD attributes = win::GetFileAttributes(rootPath);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// Wine's own setting of a drive's type; empty when there is none.
std::string WineDriveSetting(char letter) {
  HKEY key = 0;
  if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, "Software\\Wine\\Drives", 0, KEY_READ | KEY_WOW64_64KEY, &key) != ERROR_SUCCESS)
    return "";
  std::string name{static_cast<char>(letter >= 'A' && letter <= 'Z' ? letter - 'A' + 'a' : letter), ':'};
  char data[64] = {};
  // One byte less than the buffer, which starts as zeros, so the text is terminated even if the
  // stored value is not.
  DWORD size = sizeof(data) - 1;
  DWORD type = 0;
  LONG result = RegQueryValueEx(key, name, &type, reinterpret_cast<BYTE*>(data), &size);
  RegCloseKey(key);
  if (result != ERROR_SUCCESS || type != REG_SZ) return "";
  return std::string(data);
}

}  // namespace

CriticalErrorsOff::CriticalErrorsOff() : Previous(SetErrorMode(SEM_FAILCRITICALERRORS)) {}
// Putting back the earlier mode, not a fixed one, lets these objects nest.
CriticalErrorsOff::~CriticalErrorsOff() { SetErrorMode(Previous); }

DWORD GetLogicalDrives() {
  CriticalErrorsOff quiet;
  DWORD drives = 0;
  for (int n = 0; n < 26; ++n)
    if (RootExists(std::string{static_cast<char>('A' + n), ':', '\\'})) drives |= DWORD{1} << n;
  return drives;
}

UINT GetDriveType(const std::string& rootPath) {
  if (rootPath.size() < 2 || rootPath[1] != ':') return DRIVE_NO_ROOT_DIR;
  // Lower-cased so that "CDROM" matches too. A known setting decides without a look at the root,
  // so a drive can have a type while its root is missing.
  std::string setting = LowerCaseFileName(WineDriveSetting(rootPath[0]));
  if (setting == "floppy") return DRIVE_REMOVABLE;
  if (setting == "cdrom") return DRIVE_CDROM;
  if (setting == "network") return DRIVE_REMOTE;
  if (setting == "ramdisk") return DRIVE_RAMDISK;
  if (setting == "hd") return DRIVE_FIXED;
  CriticalErrorsOff quiet;
  return RootExists(rootPath) ? DRIVE_FIXED : DRIVE_NO_ROOT_DIR;
}

BOOL GetVolumeInformation(const std::string& rootPath, std::string& volumeName, DWORD& fileSystemFlags) {
  CriticalErrorsOff quiet;
  volumeName.clear();
  fileSystemFlags = 0;
  DWORD attributes = win::GetFileAttributes(rootPath);
  if (attributes == INVALID_FILE_ATTRIBUTES) return FALSE;
  if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    SetLastError(ERROR_DIRECTORY);
    return FALSE;
  }
  fileSystemFlags = FS_CASE_IS_PRESERVED;
  HANDLE file = CreateFile(rootPath + ".windows-label", GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
  // A missing label file is no failure: the volume is there and its name stays empty.
  if (file == INVALID_HANDLE_VALUE) return TRUE;
  char buffer[260];
  DWORD read = 0;
  if (ReadFile(file, buffer, sizeof(buffer) - 1, &read)) {
    volumeName.assign(buffer, read);
    std::size_t end = volumeName.find_first_of("\r\n");
    if (end != std::string::npos) volumeName.erase(end);
  }
  CloseHandle(file);
  return TRUE;
}

std::string GetCurrentDir() {
  std::vector<char> buffer(MAX_PATH + 1);
  while (true) {
    DWORD length = GetCurrentDirectory(static_cast<DWORD>(buffer.size()), buffer.data());
    if (length == 0) return "";
    if (length < buffer.size()) return std::string(buffer.data(), length);
    // When the buffer is too small, the call returns the size it needs. The loop asks again, as
    // the directory may have changed to a longer one meanwhile.
    buffer.resize(length + 1);
  }
}

std::string LowerCaseFileName(const std::string& name) {
  std::string lower = name;
  for (std::size_t i = 0; i < lower.size(); i = CharNext(lower, i))
    if (lower[i] >= 'A' && lower[i] <= 'Z') lower[i] = static_cast<char>(lower[i] - 'A' + 'a');
  return lower;
}

}  // namespace controls::volumes
