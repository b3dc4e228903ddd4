// Version numbers of installed and packaged files. The linear-executable
// path reads a 32-bit driver (a ".vxd") directly: its version data lies in a
// block the LE header points to, in the 16-bit form of a version resource.
// Every offset is checked against the file before it is followed.
#include "install/FileVersions.h"

#include <algorithm>
#include <optional>
#include <string_view>

#include "sysops/Rights.h"
#include "win/Api.h"
#include "win/FileVersion.h"
#include "win/VersionResource.h"

namespace install {

namespace {

constexpr win::DWORD LEHeaderSize = 196;
constexpr win::DWORD LEVersionBlockOffsetField = 184;
constexpr win::DWORD LEVersionBlockLengthField = 188;
constexpr win::DWORD LEVersionDataLengthField = 8;
constexpr win::DWORD LEVersionDataOffset = 12;

// The open file as the version reader reads images: a few small reads at
// checked offsets.
class TFileImageSource final : public win::VersionImageSource {
 public:
  explicit TFileImageSource(const std::string& fileName)
      : Handle(win::CreateFile(fileName, win::GENERIC_READ, win::FILE_SHARE_READ | win::FILE_SHARE_WRITE,
                               win::OPEN_EXISTING)) {
    if (Handle == win::INVALID_HANDLE_VALUE || !win::GetFileSizeEx(Handle, &Size_)) Size_ = 0;
  }
  TFileImageSource(const TFileImageSource&) = delete;
  TFileImageSource& operator=(const TFileImageSource&) = delete;
  ~TFileImageSource() override {
    if (Handle != win::INVALID_HANDLE_VALUE) win::CloseHandle(Handle);
  }

  win::ULONGLONG Size() const override { return static_cast<win::ULONGLONG>(Size_); }
  bool ReadAt(win::ULONGLONG offset, void* buffer, win::DWORD count) const override {
    if (offset > Size() || count > Size() - offset) return false;
    if (!win::SetFilePointerEx(Handle, static_cast<win::LONGLONG>(offset), nullptr, win::FILE_BEGIN)) return false;
    win::DWORD read = 0;
    return win::ReadFile(Handle, buffer, count, &read) && read == count;
  }

 private:
  win::HANDLE Handle;
  win::LONGLONG Size_ = 0;
};

std::optional<std::string> ReadBytes(const win::VersionImageSource& image, win::ULONGLONG offset, win::DWORD count) {
  std::string bytes(count, '\0');
  if (!image.ReadAt(offset, bytes.data(), count)) return std::nullopt;
  return bytes;
}

win::DWORD Little32(std::string_view bytes, std::size_t at) {
  win::DWORD value = 0;
  for (int i = 3; i >= 0; --i) value = value << 8 | static_cast<win::BYTE>(bytes[at + static_cast<std::size_t>(i)]);
  return value;
}

// The version data of a 32-bit driver in linear-executable form.
std::optional<std::string> LinearExecutableVersionData(const win::VersionImageSource& image) {
  std::optional<std::string> dosHeader = ReadBytes(image, 0, 64);
  if (!dosHeader || dosHeader->compare(0, 2, "MZ") != 0) return std::nullopt;
  std::optional<std::string> header = ReadBytes(image, Little32(*dosHeader, 60), LEHeaderSize);
  if (!header || header->compare(0, 4, std::string_view("LE\0\0", 4)) != 0) return std::nullopt;
  const win::ULONGLONG blockOffset = Little32(*header, LEVersionBlockOffsetField);
  const win::DWORD blockLength = Little32(*header, LEVersionBlockLengthField);
  if (blockLength < LEVersionDataOffset || blockOffset > image.Size() || blockLength > image.Size() - blockOffset)
    return std::nullopt;
  std::optional<std::string> dataLength = ReadBytes(image, blockOffset + LEVersionDataLengthField, 4);
  if (!dataLength || Little32(*dataLength, 0) > blockLength - LEVersionDataOffset) return std::nullopt;
  // A version block says its length in 16 bits: more is never needed.
  return ReadBytes(image, blockOffset + LEVersionDataOffset, std::min<win::DWORD>(Little32(*dataLength, 0), 0xFFFF));
}

bool FromVersionData(const std::string& versionInfo, win::DWORD& versionMS, win::DWORD& versionLS) {
  win::VS_FIXEDFILEINFO fixed;
  if (!win::VerQueryValue(versionInfo, "\\", fixed)) return false;
  versionMS = fixed.dwFileVersionMS;
  versionLS = fixed.dwFileVersionLS;
  return true;
}

}  // namespace

bool GetVersionNumbers(const std::string& fileName, win::DWORD& versionMS, win::DWORD& versionLS) {
  if (win::GetFileVersionInfoSize(fileName) != 0) {
    std::string versionInfo;
    return win::GetFileVersionInfo(fileName, versionInfo) && FromVersionData(versionInfo, versionMS, versionLS);
  }
  if (!sysops::UsingWinNT()) return false;
  std::optional<std::string> versionInfo = LinearExecutableVersionData(TFileImageSource(fileName));
  return versionInfo && FromVersionData(*versionInfo, versionMS, versionLS);
}

}  // namespace install
