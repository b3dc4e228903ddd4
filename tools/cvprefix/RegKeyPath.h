// A registry key as the user names it on the command line: a root
// (HKLM, HKEY_LOCAL_MACHINE, ...) and a subkey path below it.
#pragma once

#include <string>

#include "win/Types.h"

namespace cvprefix {

struct RegKeyPath {
  win::HKEY Root = 0;
  std::string RootName;  // the long name: "HKEY_LOCAL_MACHINE"
  std::string SubKey;    // as typed, without one trailing backslash; empty for the root

  // What reg prints for the key: the long root name and the subkey as typed.
  std::string FullName() const { return SubKey.empty() ? RootName : RootName + "\\" + SubKey; }
};

// Checks the key the way Wine's reg does, with its messages. Throws ERegError.
RegKeyPath ParseRegKeyPath(const std::string& text);

}  // namespace cvprefix
