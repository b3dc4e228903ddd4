/*
 * Reads and extends the registry list of file operations that wait for the next restart.
 * QueuePendingRename makes both names absolute, reads the stored list through ParsePendingRenames,
 * appends one pair and writes the whole value back. The boot code uses the same parser, so both
 * sides agree on the layout.
 */
#include "win/prefix/PendingRenames.h"

#include "win/Constants.h"
#include "win/ErrorCodes.h"
#include "win/LastError.h"
#include "win/prefix/FileSystem.h"
#include "win/prefix/Registry.h"

namespace win::prefix {

namespace {

// Moves at past the NUL; for an unterminated last element at ends one beyond the text.
std::string ReadNulTerminated(const std::string& text, std::size_t& at) {
  std::size_t end = text.find('\0', at);
  if (end == std::string::npos) end = text.size();
  std::string element = text.substr(at, end - at);
  at = end + 1;
  return element;
}

}  // namespace

std::vector<std::pair<std::string, std::string>> ParsePendingRenames(const std::string& multiString) {
  std::vector<std::pair<std::string, std::string>> pairs;
  std::size_t at = 0;
  while (at < multiString.size()) {
    std::string source = ReadNulTerminated(multiString, at);
    // An empty source can only be the terminator of the list.
    if (source.empty()) break;
    // After an unterminated source at is size + 1, where substr would throw, so the destination is
    // taken as empty.
    std::string destination = at <= multiString.size() ? ReadNulTerminated(multiString, at) : std::string();
    pairs.emplace_back(std::move(source), std::move(destination));
  }
  return pairs;
}

BOOL QueuePendingRename(FileSystem& files, Registry& registry, const std::string& existingFileName,
                        const std::string& newFileName, DWORD flags) {
  // As on Windows, a delayed move cannot be combined with copying.
  if (flags & MOVEFILE_COPY_ALLOWED) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::string source;
  std::string destination;
  if (!files.GetFullPathName(existingFileName, source)) return FALSE;
  if (!newFileName.empty() && !files.GetFullPathName(newFileName, destination)) return FALSE;

  HKEY key = 0;
  LONG result = registry.RegCreateKeyEx(HKEY_LOCAL_MACHINE, SessionManagerKey, "", REG_OPTION_NON_VOLATILE,
                                        KEY_QUERY_VALUE | KEY_SET_VALUE | KEY_WOW64_64KEY, key, nullptr);
  if (result != static_cast<LONG>(ERROR_SUCCESS)) {
    SetLastError(static_cast<DWORD>(result));
    return FALSE;
  }
  DWORD type = 0;
  std::vector<BYTE> data;
  std::string list;
  // A missing value or one of another type starts a new list.
  if (registry.RegQueryValueEx(key, PendingFileRenameOperations, &type, &data) == static_cast<LONG>(ERROR_SUCCESS) &&
      type == REG_MULTI_SZ)
    for (const auto& [pendingSource, pendingDestination] : ParsePendingRenames(std::string(data.begin(), data.end())))
      list += pendingSource + '\0' + pendingDestination + '\0';
  list += "\\??\\" + source + '\0';
  if (!destination.empty()) list += std::string(flags & MOVEFILE_REPLACE_EXISTING ? "!" : "") + "\\??\\" + destination;
  // Ends the destination, which is empty for a delete; the next NUL ends the list. A delete thus
  // ends in three NULs, a move in two.
  list += '\0';
  list += '\0';
  result = registry.RegSetValueEx(key, PendingFileRenameOperations, REG_MULTI_SZ,
                                  reinterpret_cast<const BYTE*>(list.data()), static_cast<DWORD>(list.size()));
  registry.RegCloseKey(key);
  if (result != static_cast<LONG>(ERROR_SUCCESS)) {
    SetLastError(static_cast<DWORD>(result));
    return FALSE;
  }
  return TRUE;
}

}  // namespace win::prefix
