// How a key path is walked, as Wine's server walks it: in the 32-bit view a
// key with a Wow6432Node subkey stands for that subkey,
// Software\Classes\Wow6432Node falls back on Software\Classes for what it
// lacks, and a #link key continues at the key its SymbolicLinkValue names
// ("\Registry\...", matched case-insensitively).
#pragma once

#include <string>
#include <vector>

#include "win/prefix/RegistryKey.h"

namespace win::prefix {

class RegistryView {
 public:
  // registryRoot is "\Registry", machineRoot "\Registry\Machine".
  RegistryView(RegistryKey& registryRoot, const RegistryKey& machineRoot)
      : RegistryRoot(registryRoot), MachineRoot(machineRoot) {}

  struct Walk {
    // The key reached: the one named when Found covers every name, else the
    // deepest existing one, where the rest would be created. Null when a
    // link on the way leads nowhere.
    RegistryKey* Key = nullptr;
    std::size_t Found = 0;
  };

  // openLink: the last key is taken as it is, even when it is a link.
  Walk WalkPath(RegistryKey& start, const std::vector<std::u16string>& names, bool view32, bool openLink) const;

  // The key a link key points to, or the key itself when it is no link;
  // null for a link whose target does not exist.
  RegistryKey* FollowLink(RegistryKey& key) const;

 private:
  RegistryKey* FollowLink(RegistryKey& key, int depth) const;
  static RegistryKey& Wow6432Node(RegistryKey& key);
  bool IsSharedClassesNode(const RegistryKey& key) const;

  RegistryKey& RegistryRoot;
  const RegistryKey& MachineRoot;
};

}  // namespace win::prefix
