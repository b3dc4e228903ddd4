// One key of a registry tree in memory: its name as first written, its values
// (type and raw bytes as Wine stores them, strings in UTF-16LE), its last write
// time and the attributes Wine saves (#class, #link). Subkeys and values are
// kept sorted by folded name, the order Wine enumerates and writes them in.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "win/Types.h"

namespace win::prefix {

// A FILETIME as one number: 100 ns units since 1601-01-01 UTC.
using RegistryTime = std::uint64_t;

constexpr RegistryTime RegistryTicksPerSecond = 10000000;
constexpr RegistryTime RegistryTicksFrom1601To1970 = 116444736000000000ull;

RegistryTime CurrentRegistryTime();
FILETIME RegistryFileTime(RegistryTime time);

struct RegistryValue {
  std::u16string Name;
  std::u16string FoldedName;
  DWORD Type = 0;
  std::vector<BYTE> Data;
};

class RegistryKey {
 public:
  explicit RegistryKey(std::u16string name, RegistryKey* parent = nullptr);
  RegistryKey(const RegistryKey&) = delete;
  RegistryKey& operator=(const RegistryKey&) = delete;

  const std::u16string& Name() const { return Name_; }
  const std::u16string& FoldedName() const { return FoldedName_; }
  RegistryKey* Parent() const { return Parent_; }

  // Zero while a file is being read means "not known yet".
  RegistryTime Time = 0;
  std::optional<std::u16string> Class;
  bool IsLink = false;
  bool IsVolatile = false;

  RegistryKey* FindSubkey(std::u16string_view name) const;
  RegistryKey* FindFoldedSubkey(std::u16string_view foldedName) const;
  // The name must not exist yet.
  RegistryKey& AddSubkey(std::u16string name);
  std::unique_ptr<RegistryKey> RemoveSubkey(const RegistryKey& subkey);
  const std::vector<std::unique_ptr<RegistryKey>>& Subkeys() const { return Subkeys_; }

  const RegistryValue* FindValue(std::u16string_view name) const;
  // Replaces the data of an existing value, keeping the case of its name.
  void SetValue(std::u16string_view name, DWORD type, std::vector<BYTE> data);
  bool DeleteValue(std::u16string_view name);
  const std::vector<RegistryValue>& Values() const { return Values_; }

  // Moves everything but the name from source into this key (source is left empty).
  void ReplaceContent(RegistryKey& source);

  // The names from ancestor (exclusive) down to this key; empty for ancestor itself.
  std::vector<std::u16string> PathFrom(const RegistryKey& ancestor) const;
  bool IsWithin(const RegistryKey& ancestor) const;

 private:
  // Where a folded name is, or would be inserted.
  std::size_t SubkeySlot(std::u16string_view foldedName) const;
  std::size_t ValueSlot(std::u16string_view foldedName) const;

  std::u16string Name_;
  std::u16string FoldedName_;
  RegistryKey* Parent_;
  std::vector<std::unique_ptr<RegistryKey>> Subkeys_;
  std::vector<RegistryValue> Values_;
};

}  // namespace win::prefix
