/*
 * Adds access rights for well-known groups to the access list of a file, directory or registry
 * key. GrantFileAccess and GrantKeyAccess check the system version, then work out the object's
 * name, type and inheritance. Both hand over to GrantAccess, which decodes the packed entries with
 * ParsePermissions, merges them into the existing list and writes it back.
 */
#include "sysops/Permissions.h"

#include <optional>

#include "sysops/FileHelpers.h"
#include "win/Api.h"

namespace sysops {

namespace {

std::optional<std::string> SidOfKind(win::BYTE kind) {
  switch (kind) {
    case 0: return "S-1-1-0";
    case 1: return "S-1-5-11";
    case 2: return "S-1-5-32-545";
    default: return std::nullopt;
  }
}

bool GrantsAreSupported() {
  win::OSVERSIONINFOEX version;
  return win::GetVersionEx(version) && version.dwPlatformId == win::VER_PLATFORM_WIN32_NT &&
         version.dwMajorVersion >= 5;
}

// The present list is read first and merged with the grants, so its other entries are not simply
// replaced. Writing comes last: an unknown SID kind or a failed merge returns false with the
// object unchanged.
bool GrantAccess(const std::string& objectName, win::DWORD objectType, win::DWORD inheritance,
                 const std::string& permissions) {
  std::vector<win::ACCESS_ACE> dacl;
  if (win::GetNamedSecurityInfo(objectName, objectType, win::DACL_SECURITY_INFORMATION, dacl) != win::ERROR_SUCCESS)
    return false;
  std::vector<win::EXPLICIT_ACCESS> grants;
  for (const TPermissionEntry& entry : ParsePermissions(permissions)) {
    std::optional<std::string> sid = SidOfKind(entry.SidKind);
    if (!sid) return false;
    win::EXPLICIT_ACCESS grant;
    grant.grfAccessPermissions = entry.AccessRights;
    grant.grfAccessMode = win::GRANT_ACCESS;
    grant.grfInheritance = inheritance;
    grant.Trustee = {win::TRUSTEE_IS_SID, win::TRUSTEE_IS_WELL_KNOWN_GROUP, *sid};
    grants.push_back(grant);
  }
  std::vector<win::ACCESS_ACE> merged;
  return win::SetEntriesInAcl(grants, &dacl, merged) == win::ERROR_SUCCESS &&
         win::SetNamedSecurityInfo(objectName, objectType, win::DACL_SECURITY_INFORMATION, merged) ==
             win::ERROR_SUCCESS;
}

}  // namespace

std::vector<TPermissionEntry> ParsePermissions(const std::string& permissions) {
  std::vector<TPermissionEntry> entries;
  // Adding 8 to at, rather than subtracting it from the size, avoids unsigned wraparound for
  // fields shorter than 8 bytes.
  for (std::size_t at = 0; at + 8 <= permissions.size(); at += 8) {
    TPermissionEntry entry;
    entry.SidKind = static_cast<win::BYTE>(permissions[at]);
    for (int i = 0; i < 4; ++i)
      entry.AccessRights |= static_cast<win::DWORD>(static_cast<unsigned char>(permissions[at + 4 + i])) << (8 * i);
    entries.push_back(entry);
  }
  return entries;
}

bool GrantFileAccess(const std::string& fileName, const std::string& permissions) {
  if (!GrantsAreSupported() || !FileOrDirExists(fileName)) return false;
  // Files and subdirectories of a directory inherit the grant; a plain file has nothing to pass it
  // on to.
  win::DWORD inheritance =
      DirExists(fileName) ? win::OBJECT_INHERIT_ACE | win::CONTAINER_INHERIT_ACE : win::NO_INHERITANCE;
  return GrantAccess(fileName, win::SE_FILE_OBJECT, inheritance, permissions);
}

bool GrantKeyAccess(win::HKEY rootKey, const std::string& subkey, const std::string& permissions) {
  if (!GrantsAreSupported()) return false;
  const char* root = nullptr;
  // The security functions take a key by name, not by handle, and use their own root names:
  // HKEY_LOCAL_MACHINE with "Software\X" becomes "MACHINE\Software\X".
  switch (rootKey) {
    case win::HKEY_CLASSES_ROOT: root = "CLASSES_ROOT"; break;
    case win::HKEY_CURRENT_USER: root = "CURRENT_USER"; break;
    case win::HKEY_LOCAL_MACHINE: root = "MACHINE"; break;
    case win::HKEY_USERS: root = "USERS"; break;
    default: return false;
  }
  return GrantAccess(std::string(root) + "\\" + subkey, win::SE_REGISTRY_KEY, win::CONTAINER_INHERIT_ACE, permissions);
}

}  // namespace sysops
