// The changes made to one hive since it was last saved. Each change names its
// key by the path from the hive's root, so that the same change can be made
// again on a newer copy of the file that another process saved meanwhile:
// that is how two processes writing one prefix lose no update.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "win/prefix/RegistryKey.h"

namespace win::prefix {

struct RegistryChange {
  enum class Kind { CreateKey, SetValue, DeleteValue, DeleteKey };

  Kind What = Kind::CreateKey;
  std::vector<std::u16string> Path;  // from the hive's root
  RegistryTime Time = 0;
  // CreateKey: attributes of the keys it creates (missing parents too, as
  // Wine creates them). Volatile also holds for keys SetValue creates.
  std::optional<std::u16string> Class;
  bool IsLink = false;
  bool IsVolatile = false;
  // SetValue, DeleteValue
  std::u16string ValueName;
  DWORD Type = 0;
  std::vector<BYTE> Data;
};

// Makes the change in the tree below root. Returns the key it names, or
// nullptr when that key does not exist (or no longer, after DeleteKey). A key
// another process filled with subkeys meanwhile is not deleted.
RegistryKey* ApplyRegistryChange(RegistryKey& root, const RegistryChange& change);

class RegistryJournal {
 public:
  void Record(RegistryChange change) { Changes.push_back(std::move(change)); }
  bool Empty() const { return Changes.empty(); }
  void Clear() { Changes.clear(); }
  void ReplayOn(RegistryKey& root) const;

 private:
  std::vector<RegistryChange> Changes;
};

}  // namespace win::prefix
