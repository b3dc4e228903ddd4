// The drive letters of a prefix: the symlinks dosdevices/x: (c: -> ../drive_c,
// z: -> /). The links are read on every use, so a link added or changed
// meanwhile counts at once, as Wine sees it.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace win::prefix {

class Drives {
 public:
  explicit Drives(std::string dosDevicesDirectory);

  // Host path of the drive's root directory, lexically normal ("/" for z:).
  // Empty when the drive does not exist. letter: 'A'..'Z' in either case.
  std::optional<std::string> Root(char letter) const;
  // Every drive as (upper-case letter, root).
  std::vector<std::pair<char, std::string>> All() const;

 private:
  std::string DosDevices;
  // Link target -> root, to spare normalizing the same target again.
  mutable std::map<std::string, std::string> Roots;
};

// dir + "/" + name without doubling the slash of "/".
std::string JoinHostPath(const std::string& directory, const std::string& name);

}  // namespace win::prefix
