// The version parser reads the file at the few offsets its headers name, so
// a large source costs a handful of small reads, not a copy in memory.
#include "packbuild/SourceFiles.h"

#include <chrono>
#include <fstream>
#include <system_error>

#include "packbuild/PackageWriteError.h"

namespace packbuild {

namespace fs = std::filesystem;

namespace {

// 100 ns intervals from 1601-01-01 to 1970-01-01.
constexpr std::int64_t UnixEpochAsFileTime = 116444736000000000;

std::string Quoted(const fs::path& path) { return "\"" + path.string() + "\""; }

class THostFileImage final : public win::VersionImageSource {
 public:
  explicit THostFileImage(const fs::path& file) : File(file, std::ios::binary) {
    std::error_code error;
    Size_ = fs::file_size(file, error);
    if (!File || error) throw EPackageWriteError("cannot read " + Quoted(file));
  }

  win::ULONGLONG Size() const override { return Size_; }

  bool ReadAt(win::ULONGLONG offset, void* buffer, win::DWORD count) const override {
    if (offset > Size_ || Size_ - offset < count) return false;
    File.clear();
    File.seekg(static_cast<std::streamoff>(offset));
    File.read(static_cast<char*>(buffer), count);
    return File.gcount() == static_cast<std::streamsize>(count);
  }

 private:
  mutable std::ifstream File;
  win::ULONGLONG Size_ = 0;
};

}  // namespace

win::FILETIME SourceFileTime(const fs::path& file) {
  std::error_code error;
  const fs::file_time_type written = fs::last_write_time(file, error);
  if (error) throw EPackageWriteError("cannot read the time stamp of " + Quoted(file) + ": " + error.message());
  const auto sinceUnixEpoch = std::chrono::file_clock::to_sys(written).time_since_epoch();
  const std::int64_t ticks =
      std::chrono::floor<std::chrono::duration<std::int64_t, std::ratio<1, 10000000>>>(sinceUnixEpoch).count() +
      UnixEpochAsFileTime;
  // Before 1601 there is no FILETIME; such a time stamp is certainly wrong.
  const std::uint64_t value = ticks < 0 ? 0 : static_cast<std::uint64_t>(ticks);
  return win::FILETIME{static_cast<win::DWORD>(value), static_cast<win::DWORD>(value >> 32)};
}

std::optional<win::VS_FIXEDFILEINFO> SourceFileVersion(const fs::path& file) {
  return win::ReadFixedFileInfo(THostFileImage(file));
}

}  // namespace packbuild
