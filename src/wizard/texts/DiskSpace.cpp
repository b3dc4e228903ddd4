#include "wizard/texts/DiskSpace.h"

#include "win/Api.h"

namespace wizard {

std::string DriveRootOf(const std::string& path) {
  if (path.size() >= 2 && path[1] == ':') return path.substr(0, 2) + "\\";
  if (path.size() < 2 || path[0] != '\\' || path[1] != '\\') return std::string();
  const std::size_t server = path.find('\\', 2);
  if (server == std::string::npos || server == 2) return std::string();
  const std::size_t share = path.find('\\', server + 1);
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
