#include "win/prefix/DosAttributes.h"

#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <fstream>

#include "win/Constants.h"
#include "win/ErrorCodes.h"
#include "win/prefix/HostErrors.h"

namespace win::prefix {

namespace {

constexpr DWORD StoredBits = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

DWORD StoredAttributes(const std::string& hostPath) {
  char value[64];
  ssize_t length = getxattr(hostPath.c_str(), DosAttributeName, value, sizeof value);
  if (length <= 0) return 0;
  return ParseDosAttrib(std::string_view(value, static_cast<std::size_t>(length)));
}

}  // namespace

DWORD ParseDosAttrib(std::string_view value) {
  while (!value.empty() && value.back() == '\0') value.remove_suffix(1);
  if (value.size() < 3 || value.substr(0, 2) != "0x" || value.size() > 10) return 0;
  DWORD bits = 0;
  for (char c : value.substr(2)) {
    int digit = HexDigit(c);
    if (digit < 0) return 0;
    bits = (bits << 4) | static_cast<DWORD>(digit);
  }
  // Read-only comes from the mode alone; other bits (archive, ...) are not ours to report.
  return bits & StoredBits;
}

std::string FormatDosAttrib(DWORD hiddenAndSystem) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%x", static_cast<unsigned>(hiddenAndSystem & StoredBits));
  return text;
}

DWORD DosAttributesOf(const std::string& hostPath, const struct stat& st, std::string_view name) {
  // NOTE: as under Wine, FILE_ATTRIBUTE_NORMAL never shows: every file has the archive bit.
  DWORD attributes = S_ISDIR(st.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_ARCHIVE;
  if (IsReadOnlyMode(st.st_mode)) attributes |= FILE_ATTRIBUTE_READONLY;
  attributes |= StoredAttributes(hostPath);
  if (name.size() > 1 && name[0] == '.' && name != "..") attributes |= FILE_ATTRIBUTE_HIDDEN;
  return attributes;
}

DWORD WriteDosAttributes(const std::string& hostPath, DWORD attributes, mode_t umaskBits) {
  struct stat st;
  if (stat(hostPath.c_str(), &st) != 0) return Win32ErrorFromErrno(errno);
  mode_t mode = st.st_mode & 07777;
  mode_t wanted = mode;
  if (attributes & FILE_ATTRIBUTE_READONLY) {
    // As Wine: read-only is not applied to directories, where it would forbid creating files.
    if (!S_ISDIR(st.st_mode)) wanted &= ~0222;
  } else {
    // Write where read is allowed, minus the umask, as Wine clears the attribute.
    wanted |= (0600 | ((mode & 044) >> 1)) & ~umaskBits;
  }

  DWORD stored = attributes & StoredBits;
  if (stored != StoredAttributes(hostPath)) {
    // Setting a user extended attribute needs write access to the file, even for its owner.
    bool lend = IsReadOnlyMode(mode) && geteuid() != 0;
    if (lend && chmod(hostPath.c_str(), mode | 0200) != 0) return Win32ErrorFromErrno(errno);
    int result = 0;
    if (stored) {
      std::string text = FormatDosAttrib(stored);
      result = setxattr(hostPath.c_str(), DosAttributeName, text.data(), text.size(), 0);
    } else {
      result = removexattr(hostPath.c_str(), DosAttributeName);
      if (result != 0 && (errno == ENODATA || errno == ENOTSUP)) result = 0;
    }
    int error = errno;
    if (lend) chmod(hostPath.c_str(), mode);
    if (result != 0) return error == ENOTSUP ? ERROR_NOT_SUPPORTED : Win32ErrorFromErrno(error);
  }
  if (wanted != mode && chmod(hostPath.c_str(), wanted) != 0) return Win32ErrorFromErrno(errno);
  return ERROR_SUCCESS;
}

mode_t CurrentUmask() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("Umask:", 0) == 0) return static_cast<mode_t>(std::stoul(line.substr(6), nullptr, 8));
  return 022;
}

}  // namespace win::prefix
