// Access control lists on a prefix, which has no security descriptors of its
// own. A file's DACL is read from its permission bits: the owner (the
// prefix's user) gets what the owner bits allow, Everyone what the bits for
// others allow. Granting access to Everyone, Authenticated Users or Users
// adds the matching bits for the group and for others; it never makes a
// read-only file writable, nor a file that its owner cannot run executable,
// and rights for any other trustee have no host meaning. Wine's registry
// files keep no security either: a key's DACL is empty, and setting one
// succeeds without effect once the key is found.
#pragma once

#include <string>
#include <vector>

#include "win/Host.h"

namespace win::prefix {

class FileSystem;
class Registry;

// The SID Wine gives the prefix's user.
constexpr const char* PrefixUserSid = "S-1-5-21-0-0-0-1000";

DWORD GetPrefixSecurityInfo(FileSystem& files, Registry& registry, const std::string& objectName, DWORD objectType,
                            std::vector<ACCESS_ACE>& dacl);
DWORD SetPrefixSecurityInfo(FileSystem& files, Registry& registry, const std::string& objectName, DWORD objectType,
                            const std::vector<ACCESS_ACE>& dacl);

}  // namespace win::prefix
