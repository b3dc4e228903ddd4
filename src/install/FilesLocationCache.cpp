// The location cache of one InstallAllFiles run.
#include "install/FilesLocationCache.h"

#include "package/Crc32.h"
#include "win/Api.h"

namespace install {

namespace {

// Lower case as file names compare: ASCII letters, stepping over the trail
// bytes of double-byte characters, which may look like letters.
std::string FileNameLowerCase(const std::string& s) {
  std::string lower = s;
  for (std::size_t i = 0; i < lower.size(); i = win::CharNext(lower, i))
    if (lower[i] >= 'A' && lower[i] <= 'Z') lower[i] = static_cast<char>(lower[i] - 'A' + 'a');
  return lower;
}

const std::string NoPath;

}  // namespace

TLocationCache::TLocationCache(std::size_t locationCount) : Items(locationCount) {}

const std::string& TLocationCache::Find(std::int32_t location) const {
  if (location < 0 || static_cast<std::size_t>(location) >= Items.size()) return NoPath;
  return Items[static_cast<std::size_t>(location)].Path;
}

void TLocationCache::Record(std::int32_t location, const std::string& path) {
  Forget(path);
  if (location < 0 || static_cast<std::size_t>(location) >= Items.size()) return;
  const std::string lower = FileNameLowerCase(path);
  Items[static_cast<std::size_t>(location)] = {path, package::GetCRC32(lower.data(), lower.size())};
}

void TLocationCache::Forget(const std::string& path) {
  const std::string lower = FileNameLowerCase(path);
  const std::uint32_t crc = package::GetCRC32(lower.data(), lower.size());
  for (TItem& item : Items)
    if (item.Crc == crc && !item.Path.empty() && FileNameLowerCase(item.Path) == lower) item = {};
}

}  // namespace install
