// Where this run last wrote each file location's data, so that a second
// entry with the same location copies that file instead of decompressing the
// data again. Paths are compared by their lower-case form (with its CRC-32
// as a quick first test).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace install {

class TLocationCache {
 public:
  explicit TLocationCache(std::size_t locationCount);
  TLocationCache(const TLocationCache&) = delete;
  TLocationCache& operator=(const TLocationCache&) = delete;

  // The path holding the data of location, empty when none does.
  const std::string& Find(std::int32_t location) const;
  // path now holds location's data; no other location keeps it.
  void Record(std::int32_t location, const std::string& path);
  // path now holds data of no location (something else was written to it).
  void Forget(const std::string& path);

 private:
  struct TItem {
    std::string Path;
    std::uint32_t Crc = 0;
  };
  std::vector<TItem> Items;
};

}  // namespace install
