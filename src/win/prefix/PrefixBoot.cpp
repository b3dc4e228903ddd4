/*
 * Carries out the work a prefix has stored up for its next restart: file moves and deletes first,
 * then the one-time programs. BootPrefix takes one Boot object through its steps in a fixed order,
 * so that the programs find the files already in place and the last step saves the registry
 * changes made on the way. A move, delete or program start that fails goes to Report, and the run
 * goes on with the next item.
 */
#include "win/prefix/PrefixBoot.h"

#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "win/Constants.h"
#include "win/ErrorCodes.h"
#include "win/Host.h"
#include "win/LastError.h"
#include "win/SysErrorMessage.h"
#include "win/prefix/FileSystem.h"
#include "win/prefix/PendingRenames.h"
#include "win/prefix/Processes.h"
#include "win/prefix/Registry.h"

namespace win::prefix {

namespace {

constexpr LONG Success = static_cast<LONG>(ERROR_SUCCESS);
constexpr const char* CurrentVersionKey = "Software\\Microsoft\\Windows\\CurrentVersion\\";

// A carriage return counts as blank, so lines ending in CR LF lose the CR when trimmed.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

std::string Trimmed(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return std::string(s);
}

// Folds ASCII letters only, independent of the locale; this is enough for the fixed words "NUL"
// and "rename" it is used with.
bool SameText(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// Reads the last error, so it must be called right after the failing call, before another one can
// replace the code.
std::string Reason() { return SysErrorMessage(GetLastError()) + " (" + std::to_string(GetLastError()) + ")"; }

class Boot {
 public:
  explicit Boot(const PrefixBootParts& parts) : Parts(parts) {}

  void ApplyWinInit() {
    const std::string winInit = Parts.WindowsDirectory + "\\wininit.ini";
    std::optional<std::vector<std::pair<std::string, std::string>>> renames = ReadRenameSection(winInit);
    // Without a file or without rename lines there is nothing to do, and wininit.ini keeps its
    // name.
    if (!renames || renames->empty()) return;
    // Works in file order, so a later line can build on the result of an earlier one.
    for (const auto& [destination, source] : *renames) {
      if (SameText(destination, "NUL")) {
        if (!Parts.Files.DeleteFile(source)) Report("Could not delete " + source + ": " + Reason());
      } else if (!Parts.Files.MoveFileEx(source, destination, MOVEFILE_COPY_ALLOWED | MOVEFILE_REPLACE_EXISTING)) {
        Report("Could not move " + source + " to " + destination + ": " + Reason());
      }
    }
    // Done even when some lines failed, so that they are not tried again at the next restart. An
    // older wininit.bak is replaced.
    if (!Parts.Files.MoveFileEx(winInit, Parts.WindowsDirectory + "\\wininit.bak", MOVEFILE_REPLACE_EXISTING))
      Report("Could not rename " + winInit + ": " + Reason());
  }

  void ApplyPendingRenames() {
    HKEY key = 0;
    // The 64-bit view is named explicitly because QueuePendingRename writes there, whatever the
    // bitness of the process.
    if (Parts.Reg.RegOpenKeyEx(HKEY_LOCAL_MACHINE, SessionManagerKey, KEY_QUERY_VALUE | KEY_SET_VALUE | KEY_WOW64_64KEY,
                               key) != Success)
      return;
    DWORD type = 0;
    std::vector<BYTE> data;
    if (Parts.Reg.RegQueryValueEx(key, PendingFileRenameOperations, &type, &data) == Success) {
      std::string operations(data.begin(), data.end());
      // Like Wine, a list that does not end with two NULs is left untouched.
      if (operations.size() >= 2 && operations.ends_with(std::string_view("\0\0", 2))) {
        for (auto& [source, destination] : ParsePendingRenames(operations)) ApplyPendingRename(source, destination);
        // The value goes after the whole list was tried, including pairs that failed, so that a
        // second restart does not repeat them.
        LONG result = Parts.Reg.RegDeleteValue(key, PendingFileRenameOperations);
        if (result != Success) Report("Could not remove PendingFileRenameOperations: " + SysErrorMessage(result));
      } else {
        Report("PendingFileRenameOperations is not a list of names; it was left as it is.");
      }
    }
    Parts.Reg.RegCloseKey(key);
  }

  void RunOnceEntries(const char* keyName, bool wait) {
    for (REGSAM view : {KEY_WOW64_64KEY, KEY_WOW64_32KEY}) {
      // A 32-bit prefix has a single view; opening it again under the other flag would visit the
      // same key twice.
      if (view == KEY_WOW64_32KEY && !Parts.Reg.IsWin64()) break;
      HKEY key = 0;
      if (Parts.Reg.RegOpenKeyEx(HKEY_LOCAL_MACHINE, std::string(CurrentVersionKey) + keyName,
                                 KEY_QUERY_VALUE | KEY_SET_VALUE | view, key) != Success)
        continue;
      std::vector<std::pair<DWORD, std::string>> entries;
      std::vector<std::string> names;
      std::string name;
      DWORD type = 0;
      std::vector<BYTE> data;
      // The values are copied out before the first one is deleted, since a deletion would shift
      // the indexes of this loop. It also means that a value added to this key by a program
      // started below is not run in this pass.
      for (DWORD index = 0; Parts.Reg.RegEnumValue(key, index, name, &type, &data) == Success; ++index) {
        names.push_back(name);
        entries.emplace_back(type, std::string(data.begin(), data.end()));
      }
      // i-- > 0 tests before it decrements, so with three names the body sees 2, 1, 0, and with
      // none it is skipped without the unsigned index wrapping into the body.
      for (std::size_t i = names.size(); i-- > 0;) {
        // Deleting first keeps a program that restarts the prefix itself from being started again.
        // If the deletion fails, the entry is still run.
        LONG deleted = Parts.Reg.RegDeleteValue(key, names[i]);
        if (deleted != Success)
          Report("Could not delete the entry " + names[i] + " of " + keyName + ": " + SysErrorMessage(deleted));
        if (entries[i].first != REG_SZ) {
          Report("The entry " + names[i] + " of " + keyName + " is not a string; it was not run.");
          continue;
        }
        std::string commandLine = entries[i].second;
        // Stored strings usually carry their terminating NUL, which must not become part of the
        // command line.
        if (!commandLine.empty() && commandLine.back() == '\0') commandLine.pop_back();
        Run(commandLine, wait);
      }
      Parts.Reg.RegCloseKey(key);
    }
  }

  void Flush() {
    if (Parts.Reg.Flush() != Success) Report(Parts.Reg.FlushErrorMessage());
  }

 private:
  // The lines of the [rename] section as (destination, source); nothing
  // when the file is missing or unreadable.
  std::optional<std::vector<std::pair<std::string, std::string>>> ReadRenameSection(const std::string& winInit) {
    HANDLE file = Parts.Files.CreateFile(winInit, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL);
    if (file == INVALID_HANDLE_VALUE) return std::nullopt;
    std::string content;
    char block[4096];
    DWORD read = 0;
    while (Parts.Files.ReadFile(file, block, sizeof block, &read) && read > 0) content.append(block, read);
    Parts.Files.CloseHandle(file);

    std::vector<std::pair<std::string, std::string>> renames;
    bool inRename = false;
    std::size_t at = 0;
    while (at < content.size()) {
      std::size_t end = content.find('\n', at);
      if (end == std::string::npos) end = content.size();
      // For a last line without a newline, end is the content size, and at then passes it and ends
      // the loop.
      std::string line = Trimmed(std::string_view(content).substr(at, end - at));
      at = end + 1;
      if (line.starts_with('[')) {
        std::size_t close = line.find(']');
        // For "[rename]" close is 7, so substr(1, 6) gives "rename". A header without a closing
        // bracket switches the section off.
        inRename = close != std::string::npos && SameText(Trimmed(line.substr(1, close - 1)), "rename");
        continue;
      }
      if (!inRename || line.empty() || line.starts_with(';')) continue;
      std::size_t equals = line.find('=');
      if (equals == std::string::npos) continue;
      // Splits at the first equals sign, so further ones belong to the source. Pairs are kept in a
      // vector because NUL may appear as destination on many lines.
      renames.emplace_back(Trimmed(line.substr(0, equals)), Trimmed(line.substr(equals + 1)));
    }
    return renames;
  }

  void ApplyPendingRename(std::string source, std::string destination) {
    auto withoutNtPrefix = [](std::string& path) {
      if (path.starts_with("\\??\\")) path.erase(0, 4);
    };
    DWORD flags = 0;
    withoutNtPrefix(source);
    if (destination.starts_with('!')) {
      flags |= MOVEFILE_REPLACE_EXISTING;
      destination.erase(0, 1);
    }
    withoutNtPrefix(destination);
    if (!destination.empty()) {
      if (!Parts.Files.MoveFileEx(source, destination, flags))
        Report("Could not move " + source + " to " + destination + ": " + Reason());
      return;
    }
    DWORD attributes = Parts.Files.GetFileAttributes(source);
    // INVALID_FILE_ATTRIBUTES has the directory bit set too, so it is ruled out first; a missing
    // source then goes to DeleteFile, whose error is reported.
    bool removed = attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)
                       ? Parts.Files.RemoveDirectory(source)
                       : Parts.Files.DeleteFile(source);
    if (!removed) Report("Could not delete " + source + ": " + Reason());
  }

  void Run(const std::string& commandLine, bool wait) {
    STARTUPINFO startupInfo;
    PROCESS_INFORMATION started;
    if (!Parts.Programs.CreateProcess("", commandLine, FALSE, 0, Parts.WindowsDirectory, startupInfo, started)) {
      Report("Could not run " + commandLine + ": " + Reason());
      return;
    }
    // Waiting before the next entry starts keeps RunOnce programs from overlapping.
    if (wait) Parts.Programs.WaitForMultipleObjects({started.hProcess}, FALSE, INFINITE);
    // Both handles belong to the caller, waited for or not; closing them does not end the program.
    Parts.Programs.CloseHandle(started.hThread);
    Parts.Programs.CloseHandle(started.hProcess);
  }

  void Report(const std::string& text) {
    // The sink may be left empty, and calling an empty std::function would throw.
    if (Parts.Diagnostics) Parts.Diagnostics(text);
  }

  // A reference, not a copy, so the parts must outlive this object; BootPrefix keeps it local for
  // that reason.
  const PrefixBootParts& Parts;
};

}  // namespace

void BootPrefix(const PrefixBootParts& parts) {
  Boot boot(parts);
  boot.ApplyWinInit();
  boot.ApplyPendingRenames();
  boot.RunOnceEntries("RunServicesOnce", false);
  boot.RunOnceEntries("RunOnce", true);
  boot.Flush();
}

}  // namespace win::prefix
