/*
 * Reads the queue of file operations that Windows carries out at the next restart, either to
 * fingerprint it or to list its file names. On the NT family the queue is a multi-string registry
 * value, on the 95 family the text of WININIT.INI, and both public routines branch on UsingWinNT.
 * Two snapshots taken at different times and compared show whether the queue changed in between.
 * Nothing here modifies the queue.
 */
#include "sysops/PendingRenames.h"

#include "sysops/RegistryHelpers.h"
#include "sysops/Rights.h"
#include "sysops/StringHelpers.h"
#include "sysops/WinInitFile.h"
#include "win/Api.h"

namespace sysops {

namespace {

constexpr const char* SessionManagerKey = "SYSTEM\\CurrentControlSet\\Control\\Session Manager";
constexpr const char* PendingFileRenameOperations = "PendingFileRenameOperations";

// NOTE: the CRC-32 of zlib and of the package (reflected 0xEDB88320),
// computed here bit by bit: the package library builds on this one, and the
// data is a few kilobytes at most.
win::DWORD UpdateCRC32(win::DWORD crc, const char* data, std::size_t length) {
  for (std::size_t i = 0; i < length; ++i) {
    crc ^= static_cast<unsigned char>(data[i]);
    // One division step per bit: a set low bit means shift and XOR, a clear one just shift. The
    // function neither sets the start value nor inverts the result, so that callers can feed data
    // block by block.
    for (int bit = 0; bit < 8; ++bit) crc = crc & 1 ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
  }
  return crc;
}

bool ReadPendingFileRenameOperations(std::string& operations) {
  win::HKEY key = 0;
  if (win::RegOpenKeyEx(win::HKEY_LOCAL_MACHINE, SessionManagerKey, 0, win::KEY_QUERY_VALUE, &key) !=
      static_cast<win::LONG>(win::ERROR_SUCCESS))
    return false;
  bool found = RegQueryMultiStringValue(key, PendingFileRenameOperations, operations);
  win::RegCloseKey(key);
  return found;
}

}  // namespace

TPendingRenameSnapshot TakePendingRenameSnapshot() {
  TPendingRenameSnapshot snapshot;
  if (UsingWinNT()) {
    std::string operations;
    if (ReadPendingFileRenameOperations(operations)) {
      snapshot.Size = static_cast<win::DWORD>(operations.size());
      snapshot.CRC = ~UpdateCRC32(0xFFFFFFFFu, operations.data(), operations.size());
    }
    return snapshot;
  }
  win::HANDLE file = win::CreateFile(WinInitFileName(), win::GENERIC_READ, win::FILE_SHARE_READ | win::FILE_SHARE_WRITE,
                                     win::OPEN_EXISTING);
  // Without a file the default snapshot stands. An existing empty file differs from it: its size
  // is also 0, but its CRC is ~0xFFFFFFFF, which is 0.
  if (file == win::INVALID_HANDLE_VALUE) return snapshot;
  snapshot.CRC = 0xFFFFFFFFu;
  char block[4096];
  win::DWORD read = 0;
  while (win::ReadFile(file, block, sizeof block, &read) && read > 0) {
    snapshot.Size += read;
    snapshot.CRC = UpdateCRC32(snapshot.CRC, block, read);
  }
  win::CloseHandle(file);
  snapshot.CRC = ~snapshot.CRC;
  return snapshot;
}

bool SamePendingRenameSnapshot(const TPendingRenameSnapshot& a, const TPendingRenameSnapshot& b) { return a == b; }

void EnumPendingRenameFiles(const std::function<void(const std::string& fileName)>& callback) {
  if (UsingWinNT()) {
    std::string operations;
    if (!ReadPendingFileRenameOperations(operations)) return;
    std::size_t at = 0;
    while (at < operations.size()) {
      std::size_t end = operations.find('\0', at);
      // The last string may lack its zero byte, since the registry query drops one terminator; it
      // then runs to the end of the data.
      if (end == std::string::npos) end = operations.size();
      std::string_view name(operations.data() + at, end - at);
      if (name.starts_with('!')) name.remove_prefix(1);
      if (name.starts_with("\\??\\")) name.remove_prefix(4);
      // An empty string in the list, which stands for the missing destination of a deletion, is
      // skipped without ending the loop.
      if (!name.empty()) callback(std::string(name));
      at = end + 1;
    }
    return;
  }
  std::optional<std::string> content = ReadFileContent(WinInitFileName());
  if (!content) return;
  bool inRename = false;
  for (const std::string& rawLine : SplitTextLines(*content)) {
    std::string line = Trim(rawLine);
    if (line.empty() || line[0] == ';') continue;
    if (line[0] == '[') {
      // Any other section header switches the flag off again, so that its lines are passed over.
      inRename = SameText(line, "[rename]");
      continue;
    }
    std::size_t equals = line.find('=');
    if (!inRename || equals == std::string::npos) continue;
    // "NUL" marks a deletion and is no file: "NUL=C:\OLD.TMP" reports just "C:\OLD.TMP".
    for (const std::string& name : {line.substr(0, equals), line.substr(equals + 1)})
      if (!name.empty() && !SameText(name, "NUL")) callback(name);
  }
}

}  // namespace sysops
