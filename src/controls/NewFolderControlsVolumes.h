// What the folder list and the drive box ask the system about drives and
// volumes, and the process's current directory. The drive and volume calls
// stand in for GetLogicalDrives, GetDriveType and GetVolumeInformation, which
// the system layer (win/Api.h) does not offer yet; they are made of the calls
// it does offer, the way Wine itself answers them for a prefix:
// - a drive exists when its root can be opened (dosdevices/x: leads somewhere);
// - its type is Wine's drive setting (HKLM\Software\Wine\Drives, "x:" =
//   "hd", "floppy", "cdrom", "network" or "ramdisk"), fixed when unset;
// - its label is the first line of the root's .windows-label file;
// - a prefix looks names up ignoring case and keeps their case.
// Every call on a drive root is made with critical-error boxes off.
#pragma once

#include <string>

#include "win/Types.h"

namespace controls::volumes {

constexpr win::UINT DRIVE_UNKNOWN = 0;
constexpr win::UINT DRIVE_NO_ROOT_DIR = 1;
constexpr win::UINT DRIVE_REMOVABLE = 2;
constexpr win::UINT DRIVE_FIXED = 3;
constexpr win::UINT DRIVE_REMOTE = 4;
constexpr win::UINT DRIVE_CDROM = 5;
constexpr win::UINT DRIVE_RAMDISK = 6;

constexpr win::DWORD FS_CASE_SENSITIVE = 0x1;
constexpr win::DWORD FS_CASE_IS_PRESERVED = 0x2;

// Bit n set: drive "A" + n exists.
win::DWORD GetLogicalDrives();
// rootPath as "C:\".
win::UINT GetDriveType(const std::string& rootPath);
// FALSE (last error set) when the root cannot be reached.
win::BOOL GetVolumeInformation(const std::string& rootPath, std::string& volumeName, win::DWORD& fileSystemFlags);

// The process's current directory, as GetCurrentDirectory reports it.
std::string GetCurrentDir();
// Critical-error boxes off (SetErrorMode SEM_FAILCRITICALERRORS) while it lives.
class CriticalErrorsOff {
 public:
  CriticalErrorsOff();
  ~CriticalErrorsOff();
  CriticalErrorsOff(const CriticalErrorsOff&) = delete;
  CriticalErrorsOff& operator=(const CriticalErrorsOff&) = delete;

 private:
  win::UINT Previous;
};

// Letters A-Z made lower case, the trail bytes of double-byte characters untouched.
std::string LowerCaseFileName(const std::string& name);

}  // namespace controls::volumes
