// The roots of drives and network shares, and their free space.
#include "wizard/texts/DiskSpace.h"

#include "win/Api.h"

namespace wizard {

namespace {

// The next "\" from position from on, never the trail byte of a double-byte
// character; npos when there is none.
std::size_t FindBackslash(const std::string& path, std::size_t from) {
  for (std::size_t i = from; i < path.size(); i = win::CharNext(path, i))
    if (path[i] == '\\') return i;
  return std::string::npos;
}

}  // namespace

std::string DriveRootOf(const std::string& path) {
  if (path.size() >= 2 && path[1] == ':') return path.substr(0, 2) + "\\";
  if (path.size() < 2 || path[0] != '\\' || path[1] != '\\') return std::string();
  const std::size_t server = FindBackslash(path, 2);
  if (server == std::string::npos || server == 2 || server + 1 == path.size()) return std::string();
  const std::size_t share = FindBackslash(path, server + 1);
  if (share == server + 1) return std::string();
  return (share == std::string::npos ? path : path.substr(0, share)) + "\\";
}

bool GetSpaceOnDisk(const std::string& path, std::uint64_t& freeBytes) {
  const std::string root = DriveRootOf(path);
  if (root.empty()) return false;
  win::ULONGLONG available = 0;
  win::ULONGLONG total = 0;
  win::ULONGLONG totalFree = 0;
  if (!win::GetDiskFreeSpaceEx(root, &available, &total, &totalFree)) return false;
  freeBytes = available;
  return true;
}

}  // namespace wizard
