// Group membership of the current user. Windows 2000 and later answer it with
// CheckTokenMembership; older NT systems only through the token's groups.
// The 95 family has no rights to check and counts everyone as administrator.
#include "sysops/Rights.h"

#include <algorithm>
#include <string>
#include <vector>

#include "win/Api.h"
#include "win/Modules.h"

namespace sysops {

namespace {

const std::string AdministratorsSid = "S-1-5-32-544";
const std::string PowerUsersSid = "S-1-5-32-547";

bool TokenGroupsHold(const std::string& sid) {
  std::vector<win::SID_AND_ATTRIBUTES> groups;
  if (!win::GetTokenGroups(groups)) return false;
  return std::any_of(groups.begin(), groups.end(), [&](const win::SID_AND_ATTRIBUTES& group) {
    return group.Sid == sid && (group.Attributes & win::SE_GROUP_ENABLED) != 0 &&
           (group.Attributes & win::SE_GROUP_USE_FOR_DENY_ONLY) == 0;
  });
}

bool IsMemberOfBuiltInGroup(const std::string& sid) {
  win::OSVERSIONINFOEX version;
  if (!win::GetVersionEx(version)) return false;
  if (version.dwPlatformId != win::VER_PLATFORM_WIN32_NT) return true;
  if (version.dwMajorVersion >= 5) {
    auto checkTokenMembership = reinterpret_cast<win::CheckTokenMembershipProc>(
        win::GetProcAddress(win::GetModuleHandle("advapi32.dll"), "CheckTokenMembership"));
    if (checkTokenMembership) {
      win::BOOL isMember = win::FALSE;
      return checkTokenMembership(0, sid.c_str(), &isMember) && isMember;
    }
  }
  return TokenGroupsHold(sid);
}

}  // namespace

bool UsingWinNT() {
  win::OSVERSIONINFOEX version;
  return win::GetVersionEx(version) && version.dwPlatformId == win::VER_PLATFORM_WIN32_NT;
}

bool IsAdminLoggedOn() { return IsMemberOfBuiltInGroup(AdministratorsSid); }

bool IsPowerUserLoggedOn() { return IsMemberOfBuiltInGroup(PowerUsersSid); }

}  // namespace sysops
