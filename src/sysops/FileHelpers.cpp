// The existence tests and FileCopy over the Windows API.
#include "sysops/FileHelpers.h"

#include "sysops/PathHelpers.h"
#include "win/Api.h"

namespace sysops {

namespace {

// Sets the process error mode for its lifetime and gives the old one back.
class TErrorModeScope {
 public:
  // SetErrorMode returns the mode it replaces, so one call both sets the new mode and saves the
  // old.
  explicit TErrorModeScope(win::UINT mode) : Previous(win::SetErrorMode(mode)) {}
  // A copy would restore the old mode a second time, possibly over a mode set since.
  TErrorModeScope(const TErrorModeScope&) = delete;
  TErrorModeScope& operator=(const TErrorModeScope&) = delete;
  ~TErrorModeScope() { win::SetErrorMode(Previous); }

 private:
  win::UINT Previous;
};

win::DWORD AttributesOf(const std::string& name) {
  // The guard lives until the attributes have been read, so the old mode returns only after the
  // drive was accessed.
  TErrorModeScope quiet(win::SEM_FAILCRITICALERRORS);
  return win::GetFileAttributes(RemoveBackslashUnlessRoot(name));
}

}  // namespace

bool FileExists(const std::string& name) {
  win::DWORD attributes = AttributesOf(name);
  return attributes != win::INVALID_FILE_ATTRIBUTES && (attributes & win::FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool DirExists(const std::string& name) {
  win::DWORD attributes = AttributesOf(name);
  // INVALID_FILE_ATTRIBUTES has all bits set, the directory bit too; without the first test a
  // missing path would pass as a directory.
  return attributes != win::INVALID_FILE_ATTRIBUTES && (attributes & win::FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool FileOrDirExists(const std::string& name) { return AttributesOf(name) != win::INVALID_FILE_ATTRIBUTES; }

bool FileCopy(const std::string& existingFile, const std::string& newFile, bool failIfExists) {
  return win::CopyFile(existingFile, newFile, failIfExists ? win::TRUE : win::FALSE) != win::FALSE;
}

}  // namespace sysops
