/*
 * Switches a single flag bit inside an existing .pif file, in place. ModifyPifFile opens the file
 * through TOpenFile, whose destructor closes the handle on each return path, then checks the size,
 * reads the byte and writes it back if the bit has to change.
 */
#include "sysops/PifFile.h"

#include "win/Api.h"

namespace sysops {

namespace {

constexpr win::LONG FlagsOffset = 99;
constexpr win::BYTE CloseOnExitFlag = 0x10;
constexpr win::LONGLONG MinimumSize = 369;

class TOpenFile {
 public:
  explicit TOpenFile(const std::string& fileName)
      : Handle(win::CreateFile(fileName, win::GENERIC_READ | win::GENERIC_WRITE, win::FILE_SHARE_READ,
                               win::OPEN_EXISTING)) {}
  TOpenFile(const TOpenFile&) = delete;
  TOpenFile& operator=(const TOpenFile&) = delete;
  ~TOpenFile() {
    if (Handle != win::INVALID_HANDLE_VALUE) win::CloseHandle(Handle);
  }

  win::HANDLE Handle;
};

}  // namespace

bool ModifyPifFile(const std::string& fileName, bool closeOnExit) {
  TOpenFile file(fileName);
  if (file.Handle == win::INVALID_HANDLE_VALUE) return false;
  win::LONGLONG size = 0;
  if (!win::GetFileSizeEx(file.Handle, &size) || size < MinimumSize) return false;
  win::BYTE flags = 0;
  win::DWORD done = 0;
  if (!win::SetFilePointerEx(file.Handle, FlagsOffset, nullptr, win::FILE_BEGIN) ||
      !win::ReadFile(file.Handle, &flags, 1, &done) || done != 1)
    return false;
  // A flag that already has the wanted state counts as success, and nothing is written.
  if (((flags & CloseOnExitFlag) != 0) == closeOnExit) return true;
  // The bit is known to differ here, so flipping it sets the wanted state and leaves the other
  // seven bits alone.
  flags ^= CloseOnExitFlag;
  // Reading moved the file pointer to offset 100, so it has to go back before the write.
  return win::SetFilePointerEx(file.Handle, FlagsOffset, nullptr, win::FILE_BEGIN) &&
         win::WriteFile(file.Handle, &flags, 1, &done) && done == 1;
}

}  // namespace sysops
