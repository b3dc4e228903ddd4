// The version resource of a Windows program or library: finding the
// VS_VERSIONINFO block in a PE image (what GetFileVersionInfo returns) and
// taking its fixed file information (what VerQueryValue gives for "\").
// Pure parsing of outside data, no host calls: every offset is checked
// against the image before it is followed, and anything damaged on the way
// means "no version", never a wrong one.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "win/Types.h"

namespace win {

constexpr DWORD VS_FFI_SIGNATURE = 0xFEEF04BDu;

struct VS_FIXEDFILEINFO {
  DWORD dwSignature = 0;
  DWORD dwStrucVersion = 0;
  DWORD dwFileVersionMS = 0;
  DWORD dwFileVersionLS = 0;
  DWORD dwProductVersionMS = 0;
  DWORD dwProductVersionLS = 0;
  DWORD dwFileFlagsMask = 0;
  DWORD dwFileFlags = 0;
  DWORD dwFileOS = 0;
  DWORD dwFileType = 0;
  DWORD dwFileSubtype = 0;
  DWORD dwFileDateMS = 0;
  DWORD dwFileDateLS = 0;
  friend bool operator==(const VS_FIXEDFILEINFO&, const VS_FIXEDFILEINFO&) = default;
};

// Random access to the bytes of an image, so that a large file need not be
// in memory to find its few hundred bytes of version data.
class VersionImageSource {
 public:
  VersionImageSource() = default;
  VersionImageSource(const VersionImageSource&) = delete;
  VersionImageSource& operator=(const VersionImageSource&) = delete;
  virtual ~VersionImageSource() = default;

  virtual ULONGLONG Size() const = 0;
  // Fills buffer with the count bytes at offset; false when they are not all
  // in the image or cannot be read.
  virtual bool ReadAt(ULONGLONG offset, void* buffer, DWORD count) const = 0;
};

// An image already in memory; the bytes must outlive the source.
class MemoryVersionImageSource final : public VersionImageSource {
 public:
  explicit MemoryVersionImageSource(std::string_view bytes) : Bytes(bytes) {}
  ULONGLONG Size() const override { return Bytes.size(); }
  bool ReadAt(ULONGLONG offset, void* buffer, DWORD count) const override;

 private:
  std::string_view Bytes;
};

// The first version resource of a PE image (PE32 or PE32+), at most 65535
// bytes of it (the most a VS_VERSIONINFO block can say it holds). nullopt
// when the image is no PE image or has no version resource.
std::optional<std::string> FindVersionResource(const VersionImageSource& image);

// The fixed file information of a VS_VERSIONINFO block, in the 32-bit form
// (UTF-16 key) or the 16-bit form (ANSI key) that 16-bit files and 32-bit
// drivers carry. nullopt when the block has none or is damaged.
std::optional<VS_FIXEDFILEINFO> QueryFixedFileInfo(std::string_view versionInfo);

// Both steps: the fixed file information of a PE image's version resource.
std::optional<VS_FIXEDFILEINFO> ReadFixedFileInfo(const VersionImageSource& image);

}  // namespace win
