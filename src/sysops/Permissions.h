// Granting access to files and registry keys, from the permission entries
// of the package's directory and registry records: 8 bytes each, byte 0 the
// kind of SID (0 Everyone, 1 Authenticated Users, 2 the built-in Users
// group), bytes 4 to 7 the access rights.
#pragma once

#include <string>
#include <vector>

#include "win/Types.h"

namespace sysops {

struct TPermissionEntry {
  win::BYTE SidKind = 0;
  win::DWORD AccessRights = 0;
};

// The entries of a Permissions field; a rest of fewer than 8 bytes is none.
std::vector<TPermissionEntry> ParsePermissions(const std::string& permissions);

// Adds the grants to the object's DACL. Only on the NT family from version
// 5; false there too when the object is missing, an entry names an unknown
// kind of SID, or any call fails.
bool GrantFileAccess(const std::string& fileName, const std::string& permissions);
// rootKey: HKEY_CLASSES_ROOT to HKEY_USERS; any other root gives false.
bool GrantKeyAccess(win::HKEY rootKey, const std::string& subkey, const std::string& permissions);

}  // namespace sysops
