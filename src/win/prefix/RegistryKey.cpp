/*
 * Holds one key with its subkeys and values in two vectors sorted by folded name. Lookups,
 * insertions and removals share the same binary search for a slot, then check whether the entry at
 * that slot really has the wanted name. Each key owns its subkeys and points back to its parent,
 * so moving subkeys to another key must also update those pointers.
 */
#include "win/prefix/RegistryKey.h"

#include <algorithm>
#include <chrono>

#include "win/prefix/RegistryCase.h"

namespace win::prefix {

RegistryTime CurrentRegistryTime() {
  auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
  auto ticks = std::chrono::duration_cast<std::chrono::duration<std::int64_t, std::ratio<1, 10000000>>>(sinceEpoch);
  // One second after the start of 1970 is 10000000 ticks, which gives 116444736010000000.
  return RegistryTicksFrom1601To1970 + static_cast<RegistryTime>(ticks.count());
}

FILETIME RegistryFileTime(RegistryTime time) {
  // The low half comes first: 0x01D0000012345678 splits into 0x12345678 and 0x01D00000.
  return FILETIME{static_cast<DWORD>(time & 0xFFFFFFFFu), static_cast<DWORD>(time >> 32)};
}

RegistryKey::RegistryKey(std::u16string name, RegistryKey* parent)
    : Name_(std::move(name)), FoldedName_(FoldRegistryName(Name_)), Parent_(parent) {}

std::size_t RegistryKey::SubkeySlot(std::u16string_view foldedName) const {
  auto it = std::lower_bound(
      Subkeys_.begin(), Subkeys_.end(), foldedName,
      [](const std::unique_ptr<RegistryKey>& key, std::u16string_view name) { return key->FoldedName_ < name; });
  return static_cast<std::size_t>(it - Subkeys_.begin());
}

std::size_t RegistryKey::ValueSlot(std::u16string_view foldedName) const {
  auto it =
      std::lower_bound(Values_.begin(), Values_.end(), foldedName,
                       [](const RegistryValue& value, std::u16string_view name) { return value.FoldedName < name; });
  return static_cast<std::size_t>(it - Values_.begin());
}

RegistryKey* RegistryKey::FindSubkey(std::u16string_view name) const {
  return FindFoldedSubkey(FoldRegistryName(name));
}

RegistryKey* RegistryKey::FindFoldedSubkey(std::u16string_view foldedName) const {
  std::size_t slot = SubkeySlot(foldedName);
  // The slot may be past the end or hold the next greater name, so both are checked.
  return slot < Subkeys_.size() && Subkeys_[slot]->FoldedName_ == foldedName ? Subkeys_[slot].get() : nullptr;
}

RegistryKey& RegistryKey::AddSubkey(std::u16string name) {
  auto key = std::make_unique<RegistryKey>(std::move(name), this);
  std::size_t slot = SubkeySlot(key->FoldedName_);
  // Inserting moves the owning pointers but not the keys, so the addresses held by handles and by
  // child keys stay valid.
  return **Subkeys_.insert(Subkeys_.begin() + static_cast<std::ptrdiff_t>(slot), std::move(key));
}

std::unique_ptr<RegistryKey> RegistryKey::RemoveSubkey(const RegistryKey& subkey) {
  std::size_t slot = SubkeySlot(subkey.FoldedName_);
  // Compares the address, so a different key of the same name is not removed by mistake.
  if (slot == Subkeys_.size() || Subkeys_[slot].get() != &subkey) return nullptr;
  std::unique_ptr<RegistryKey> removed = std::move(Subkeys_[slot]);
  Subkeys_.erase(Subkeys_.begin() + static_cast<std::ptrdiff_t>(slot));
  removed->Parent_ = nullptr;
  return removed;
}

const RegistryValue* RegistryKey::FindValue(std::u16string_view name) const {
  std::u16string folded = FoldRegistryName(name);
  std::size_t slot = ValueSlot(folded);
  return slot < Values_.size() && Values_[slot].FoldedName == folded ? &Values_[slot] : nullptr;
}

void RegistryKey::SetValue(std::u16string_view name, DWORD type, std::vector<BYTE> data) {
  std::u16string folded = FoldRegistryName(name);
  std::size_t slot = ValueSlot(folded);
  // Inserting or erasing shifts the vector, so a pointer returned by FindValue must not be kept
  // across this call.
  if (slot == Values_.size() || Values_[slot].FoldedName != folded)
    Values_.insert(Values_.begin() + static_cast<std::ptrdiff_t>(slot),
                   RegistryValue{std::u16string(name), std::move(folded), 0, {}});
  Values_[slot].Type = type;
  Values_[slot].Data = std::move(data);
}

bool RegistryKey::DeleteValue(std::u16string_view name) {
  std::u16string folded = FoldRegistryName(name);
  std::size_t slot = ValueSlot(folded);
  if (slot == Values_.size() || Values_[slot].FoldedName != folded) return false;
  Values_.erase(Values_.begin() + static_cast<std::ptrdiff_t>(slot));
  return true;
}

void RegistryKey::ReplaceContent(RegistryKey& source) {
  Time = source.Time;
  Class = std::move(source.Class);
  IsLink = source.IsLink;
  IsVolatile = source.IsVolatile;
  // This destroys the previous subkeys, so any pointer into the old tree must be resolved again by
  // path.
  Subkeys_ = std::move(source.Subkeys_);
  source.Subkeys_.clear();
  // Without this the subkeys would still point to source, which may be gone soon after.
  for (std::unique_ptr<RegistryKey>& subkey : Subkeys_) subkey->Parent_ = this;
  Values_ = std::move(source.Values_);
  source.Values_.clear();
}

std::vector<std::u16string> RegistryKey::PathFrom(const RegistryKey& ancestor) const {
  std::vector<std::u16string> path;
  // If ancestor is not above this key, the walk ends at the top of the tree and the path includes
  // the top key's name.
  for (const RegistryKey* key = this; key && key != &ancestor; key = key->Parent_) path.push_back(key->Name_);
  std::reverse(path.begin(), path.end());
  return path;
}

bool RegistryKey::IsWithin(const RegistryKey& ancestor) const {
  for (const RegistryKey* key = this; key; key = key->Parent_)
    if (key == &ancestor) return true;
  return false;
}

}  // namespace win::prefix
