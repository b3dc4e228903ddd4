/*
 * Turns a file's mode bits into access control entries and entries back into mode bits. Both entry
 * points branch on the object type: a registry key only goes through CheckKey, while a file goes
 * through HostFile, which resolves the name and fills the stat data both directions work from.
 * Reading expands bits with MaskOfBits; setting tests each entry with Reads, Writes and Executes,
 * gathers the bits and applies them in one chmod. HostFile reports failure through the last error,
 * which the entry points return as their result.
 */
#include "win/prefix/NamedSecurity.h"

#include <sys/stat.h>

#include <cerrno>
#include <optional>
#include <string_view>

#include "win/Constants.h"
#include "win/ErrorCodes.h"
#include "win/LastError.h"
#include "win/prefix/FileSystem.h"
#include "win/prefix/HostErrors.h"
#include "win/prefix/Registry.h"

namespace win::prefix {

namespace {

constexpr DWORD GENERIC_EXECUTE = 0x20000000u;
constexpr DWORD GENERIC_ALL = 0x10000000u;
constexpr DWORD FILE_READ_DATA = 0x1;
constexpr DWORD FILE_WRITE_DATA = 0x2;
constexpr DWORD FILE_APPEND_DATA = 0x4;
constexpr DWORD FILE_EXECUTE = 0x20;
constexpr DWORD FILE_GENERIC_READ = 0x120089;
constexpr DWORD FILE_GENERIC_WRITE = 0x120116;
constexpr DWORD FILE_GENERIC_EXECUTE = 0x1200A0;
constexpr DWORD DELETE = 0x10000;

constexpr const char* EveryoneSid = "S-1-1-0";
constexpr const char* AuthenticatedUsersSid = "S-1-5-11";
constexpr const char* UsersSid = "S-1-5-32-545";

struct RootName {
  std::string_view Name;
  HKEY Key;
};
constexpr RootName RootNames[] = {{"CLASSES_ROOT", HKEY_CLASSES_ROOT},
                                  {"CURRENT_USER", HKEY_CURRENT_USER},
                                  {"MACHINE", HKEY_LOCAL_MACHINE},
                                  {"USERS", HKEY_USERS}};

DWORD MaskOfBits(mode_t bits) {
  DWORD mask = 0;
  if (bits & 4) mask |= FILE_GENERIC_READ;
  // FILE_GENERIC_WRITE lacks the DELETE right, so it is added here: bit 2 alone gives 0x130116.
  if (bits & 2) mask |= FILE_GENERIC_WRITE | DELETE;
  if (bits & 1) mask |= FILE_GENERIC_EXECUTE;
  return mask;
}

// These tests look at single data rights because the FILE_GENERIC_ masks overlap: read and execute
// share 0x120080, so testing a whole mask would take one for the other.
bool Reads(DWORD mask) { return mask & (FILE_READ_DATA | GENERIC_READ | GENERIC_ALL); }
bool Writes(DWORD mask) { return mask & (FILE_WRITE_DATA | FILE_APPEND_DATA | GENERIC_WRITE | GENERIC_ALL); }
bool Executes(DWORD mask) { return mask & (FILE_EXECUTE | GENERIC_EXECUTE | GENERIC_ALL); }

bool IsGroupOfAllUsers(const std::string& sid) {
  return sid == EveryoneSid || sid == AuthenticatedUsersSid || sid == UsersSid;
}

std::optional<std::string> HostFile(FileSystem& files, const std::string& objectName, struct stat& st) {
  std::optional<std::string> hostPath = files.ToHostPath(objectName);
  if (!hostPath) return std::nullopt;
  if (stat(hostPath->c_str(), &st) != 0) {
    SetLastError(errno == ENOENT ? ERROR_FILE_NOT_FOUND : Win32ErrorFromErrno(errno));
    return std::nullopt;
  }
  return hostPath;
}

// The key an object name like "MACHINE\Software\X" names; the error code otherwise.
DWORD CheckKey(Registry& registry, const std::string& objectName) {
  std::size_t separator = objectName.find('\\');
  // Without a backslash the separator is npos, so the whole name is the root and the subkey stays
  // empty. The root must match in exact case.
  std::string_view root = std::string_view(objectName).substr(0, separator);
  std::string subKey = separator == std::string::npos ? std::string() : objectName.substr(separator + 1);
  for (const RootName& name : RootNames) {
    if (name.Name != root) continue;
    HKEY key = 0;
    LONG result = registry.RegOpenKeyEx(name.Key, subKey, KEY_QUERY_VALUE, key);
    if (result == static_cast<LONG>(ERROR_SUCCESS)) registry.RegCloseKey(key);
    return static_cast<DWORD>(result);
  }
  return ERROR_INVALID_PARAMETER;
}

}  // namespace

DWORD GetPrefixSecurityInfo(FileSystem& files, Registry& registry, const std::string& objectName, DWORD objectType,
                            std::vector<ACCESS_ACE>& dacl) {
  dacl.clear();
  if (objectType == SE_REGISTRY_KEY) return CheckKey(registry, objectName);
  if (objectType != SE_FILE_OBJECT) return ERROR_INVALID_PARAMETER;
  struct stat st {};
  if (!HostFile(files, objectName, st)) return GetLastError();
  BYTE inheritance = S_ISDIR(st.st_mode) ? OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE : 0;
  // A class with no bits gets no entry, and group bits are not reported: mode 0640 yields the
  // owner's entry alone.
  if (DWORD owner = MaskOfBits((st.st_mode >> 6) & 7))
    dacl.push_back({ACCESS_ALLOWED_ACE_TYPE, inheritance, owner, PrefixUserSid});
  if (DWORD others = MaskOfBits(st.st_mode & 7))
    dacl.push_back({ACCESS_ALLOWED_ACE_TYPE, inheritance, others, EveryoneSid});
  return ERROR_SUCCESS;
}

DWORD SetPrefixSecurityInfo(FileSystem& files, Registry& registry, const std::string& objectName, DWORD objectType,
                            const std::vector<ACCESS_ACE>& dacl) {
  if (objectType == SE_REGISTRY_KEY) return CheckKey(registry, objectName);
  if (objectType != SE_FILE_OBJECT) return ERROR_INVALID_PARAMETER;
  struct stat st {};
  std::optional<std::string> hostPath = HostFile(files, objectName, st);
  if (!hostPath) return GetLastError();
  const bool directory = S_ISDIR(st.st_mode);
  mode_t added = 0;
  for (const ACCESS_ACE& ace : dacl) {
    if (ace.AceType != ACCESS_ALLOWED_ACE_TYPE || !IsGroupOfAllUsers(ace.Sid)) continue;
    // A directory gets search permission along with read, since its entries cannot be reached
    // without it.
    if (Reads(ace.Mask)) added |= directory ? 5 : 4;
    if (Writes(ace.Mask) && (st.st_mode & S_IWUSR)) added |= 2;
    if (Executes(ace.Mask) && (directory || (st.st_mode & S_IXUSR))) added |= 1;
  }
  // Bits are only ever added. A 0644 file granting Everyone GENERIC_ALL gathers 6, as its owner
  // cannot execute it, and becomes 0666.
  mode_t mode = st.st_mode | (added << 3) | added;
  // The mask drops the file type bits from the comparison. When no bit is new, chmod is skipped
  // and the call succeeds.
  if ((mode & 07777) != (st.st_mode & 07777) && chmod(hostPath->c_str(), mode & 07777) != 0)
    return Win32ErrorFromErrno(errno);
  return ERROR_SUCCESS;
}

}  // namespace win::prefix
