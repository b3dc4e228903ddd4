// Version resources read through an open file: only the bytes the reader
// asks for are read, so a large file costs a few small reads.
#include "win/FileVersion.h"

#include <optional>

#include "win/Api.h"
#include "win/ModuleSearch.h"

namespace win {

namespace {

// Borrows the handle: it does not close it, so the file must stay open while the source is in use.
class FileImageSource final : public VersionImageSource {
 public:
  explicit FileImageSource(HANDLE file) : File(file) {
    // With size 0, ReadAt refuses every read of at least one byte, so an unknown size ends as "no
    // resource".
    if (!GetFileSizeEx(File, &Size_)) Size_ = 0;
  }
  ULONGLONG Size() const override { return static_cast<ULONGLONG>(Size_); }
  bool ReadAt(ULONGLONG offset, void* buffer, DWORD count) const override {
    // Testing offset first keeps the unsigned subtraction from wrapping. With size 100, offset 90
    // and count 20, 20 > 10 refuses the read.
    if (offset > Size() || count > Size() - offset) return false;
    if (!SetFilePointerEx(File, static_cast<LONGLONG>(offset), nullptr, FILE_BEGIN)) return false;
    DWORD read = 0;
    // A short read counts as failure, so the reader does not work on a partly filled buffer.
    return ReadFile(File, buffer, count, &read) && read == count;
  }

 private:
  HANDLE File;
  LONGLONG Size_ = 0;
};

std::optional<std::string> ReadVersionResource(const std::string& fileName) {
  std::optional<std::string> path = FindModuleFile(fileName);
  if (!path) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return std::nullopt;
  }
  HANDLE file = CreateFile(*path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING);
  if (file == INVALID_HANDLE_VALUE) return std::nullopt;
  // The temporary source lives until this statement ends, before the handle is closed.
  std::optional<std::string> resource = FindVersionResource(FileImageSource(file));
  CloseHandle(file);
  // Set after CloseHandle, so that closing cannot replace the code the caller sees.
  if (!resource) SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
  return resource;
}

}  // namespace

DWORD GetFileVersionInfoSize(const std::string& fileName) {
  std::optional<std::string> resource = ReadVersionResource(fileName);
  return resource ? static_cast<DWORD>(resource->size()) : 0;
}

BOOL GetFileVersionInfo(const std::string& fileName, std::string& versionInfo) {
  std::optional<std::string> resource = ReadVersionResource(fileName);
  // versionInfo is left untouched on failure.
  if (!resource) return FALSE;
  versionInfo = std::move(*resource);
  return TRUE;
}

BOOL VerQueryValue(const std::string& versionInfo, const std::string& subBlock, VS_FIXEDFILEINFO& fixedFileInfo) {
  if (subBlock != "\\") return FALSE;
  std::optional<VS_FIXEDFILEINFO> fixed = QueryFixedFileInfo(versionInfo);
  if (!fixed) return FALSE;
  fixedFileInfo = *fixed;
  return TRUE;
}

}  // namespace win
