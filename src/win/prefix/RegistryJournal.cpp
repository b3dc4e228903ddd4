/*
 * Makes a recorded change on any tree by walking its path of names from the root. Creating a key
 * and setting a value add missing keys on the way, while the two deletions do nothing when their
 * target is gone. Replaying runs the changes in the order they were recorded, since a later one
 * may depend on an earlier one.
 */
#include "win/prefix/RegistryJournal.h"

namespace win::prefix {

namespace {

RegistryKey* FindPath(RegistryKey& root, const std::vector<std::u16string>& path) {
  RegistryKey* key = &root;
  for (const std::u16string& name : path)
    if (!(key = key->FindSubkey(name))) return nullptr;
  return key;
}

// Missing keys on the way get the change's time and attributes; a new key
// also changes its parent's time, as on Windows.
RegistryKey& CreatePath(RegistryKey& root, const RegistryChange& change, bool setAttributes) {
  RegistryKey* key = &root;
  for (const std::u16string& name : change.Path) {
    if (RegistryKey* subkey = key->FindSubkey(name)) {
      key = subkey;
      continue;
    }
    key->Time = change.Time;
    key = &key->AddSubkey(name);
    key->Time = change.Time;
    key->IsVolatile = change.IsVolatile;
    if (setAttributes) {
      key->Class = change.Class;
      // Compares addresses, not names, so that in a path such as A\B\B only the last key becomes
      // the link.
      key->IsLink = &name == &change.Path.back() && change.IsLink;
    }
  }
  return *key;
}

}  // namespace

RegistryKey* ApplyRegistryChange(RegistryKey& root, const RegistryChange& change) {
  switch (change.What) {
    case RegistryChange::Kind::CreateKey: return &CreatePath(root, change, true);
    case RegistryChange::Kind::SetValue: {
      // Keys missing here are created without class or link, which a SetValue change does not
      // carry.
      RegistryKey& key = CreatePath(root, change, false);
      key.SetValue(change.ValueName, change.Type, change.Data);
      key.Time = change.Time;
      return &key;
    }
    case RegistryChange::Kind::DeleteValue: {
      RegistryKey* key = FindPath(root, change.Path);
      // The time moves only when a value was really removed.
      if (key && key->DeleteValue(change.ValueName)) key->Time = change.Time;
      return key;
    }
    case RegistryChange::Kind::DeleteKey: {
      RegistryKey* key = FindPath(root, change.Path);
      if (!key || key == &root || !key->Subkeys().empty()) return key;
      RegistryKey* parent = key->Parent();
      parent->RemoveSubkey(*key);
      parent->Time = change.Time;
      return nullptr;
    }
  }
  return nullptr;
}

void RegistryJournal::ReplayOn(RegistryKey& root) const {
  for (const RegistryChange& change : Changes) ApplyRegistryChange(root, change);
}

}  // namespace win::prefix
