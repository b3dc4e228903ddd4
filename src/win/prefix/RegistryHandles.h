// The table of opened keys. Handles are 32-bit numbers, as the 32-bit program
// the engine is sees them; they never collide with the predefined roots
// (0x80000000...) and a number is not given again until the numbers wrap
// around. A handle keeps naming its key until it is closed; once the key is
// deleted it names nothing (ERROR_KEY_DELETED).
#pragma once

#include <unordered_map>
#include <vector>

#include "win/Types.h"
#include "win/prefix/RegistryKey.h"

namespace win::prefix {

struct OpenedKey {
  RegistryKey* Key = nullptr;  // null once the key was deleted
  REGSAM Access = 0;
};

class RegistryHandles {
 public:
  HKEY Add(RegistryKey& key, REGSAM access);
  OpenedKey* Find(HKEY handle);
  bool Close(HKEY handle);
  void KeyDeleted(const RegistryKey& key);
  // Every handle whose key lies in the tree below root (root included).
  std::vector<OpenedKey*> Within(const RegistryKey& root);

 private:
  std::unordered_map<HKEY, OpenedKey> Opened;
  HKEY Next = 0;
};

}  // namespace win::prefix
