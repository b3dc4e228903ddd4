/*
 * Keeps opened keys in a hash map from handle number to key and access rights; adding, finding and
 * closing go by number, while the operations on a key or a tree scan the whole table.
 */
#include "win/prefix/RegistryHandles.h"

#include "win/prefix/HandleRanges.h"

namespace win::prefix {

HKEY RegistryHandles::Add(RegistryKey& key, REGSAM access) {
  // After a quarter billion handles the numbers wrap around, skipping those still open.
  while (Next < FirstKeyHandle || Next > LastKeyHandle || Opened.count(Next))
    Next = Next < FirstKeyHandle || Next > LastKeyHandle ? FirstKeyHandle : Next + HandleStep;
  HKEY handle = Next;
  Next += HandleStep;
  Opened.emplace(handle, OpenedKey{&key, access});
  return handle;
}

OpenedKey* RegistryHandles::Find(HKEY handle) {
  auto it = Opened.find(handle);
  return it == Opened.end() ? nullptr : &it->second;
}

bool RegistryHandles::Close(HKEY handle) { return Opened.erase(handle) != 0; }

// The entry stays, with a null Key, so that Find can still tell a deleted key from a closed
// handle.
void RegistryHandles::KeyDeleted(const RegistryKey& key) {
  for (auto& [handle, opened] : Opened)
    if (opened.Key == &key) opened.Key = nullptr;
}

std::vector<OpenedKey*> RegistryHandles::Within(const RegistryKey& root) {
  std::vector<OpenedKey*> result;
  for (auto& [handle, opened] : Opened)
    if (opened.Key && opened.Key->IsWithin(root)) result.push_back(&opened);
  return result;
}

}  // namespace win::prefix
