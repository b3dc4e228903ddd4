// Reading WININIT.INI as text and adding a rename to it. The file is never
// rewritten in place: a crash half-way must not lose the operations other
// programs queued in it.
#include "sysops/WinInitFile.h"

#include <algorithm>
#include <random>

#include "sysops/OperationErrors.h"
#include "sysops/PathHelpers.h"
#include "sysops/StringHelpers.h"
#include "win/Api.h"

namespace sysops {

namespace {

// A temporary "cv-XXXXX.tmp" in directory, created exclusively: five
// base-32 digits from a random start, counted up past names in use.
std::string CreateUniqueTemporary(const std::string& directory, win::HANDLE& file) {
  static constexpr char Digits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUV";
  constexpr win::DWORD NameCount = 1u << 25;
  win::DWORD number = std::random_device()() % NameCount;
  for (win::DWORD tried = 0; tried < NameCount; ++tried, number = (number + 1) % NameCount) {
    std::string name = "cv-";
    for (int digit = 4; digit >= 0; --digit) name += Digits[(number >> (5 * digit)) & 31];
    std::string path = AddBackslash(directory) + name + ".tmp";
    file = win::CreateFile(path, win::GENERIC_WRITE, 0, win::CREATE_NEW);
    if (file != win::INVALID_HANDLE_VALUE) return path;
    win::DWORD error = win::GetLastError();
    if (error != win::ERROR_FILE_EXISTS && error != win::ERROR_ALREADY_EXISTS) RaiseFunctionFailedError("CreateFile");
  }
  RaiseFunctionFailedError("CreateFile", win::ERROR_FILE_EXISTS);
}

// The lines of the new file: the old ones with the entry at the end of the
// [rename] section.
std::vector<std::string> WithRename(const std::vector<std::string>& oldLines, const std::string& entry) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  bool renameFound = false;
  for (; at < oldLines.size(); ++at) {
    std::string trimmed = Trim(oldLines[at]);
    if (!trimmed.empty() && trimmed[0] == '[') {
      if (SameText(trimmed, "[rename]"))
        renameFound = true;
      else if (renameFound)
        break;  // the next section: the entry goes before it
    }
    lines.push_back(oldLines[at]);
  }
  if (!renameFound) lines.push_back("[rename]");
  lines.push_back(entry);
  lines.insert(lines.end(), oldLines.begin() + static_cast<std::ptrdiff_t>(at), oldLines.end());
  return lines;
}

void WriteAll(win::HANDLE file, const std::string& text) {
  std::size_t at = 0;
  while (at < text.size()) {
    win::DWORD written = 0;
    win::DWORD piece = static_cast<win::DWORD>(std::min<std::size_t>(text.size() - at, 65536));
    if (!win::WriteFile(file, text.data() + at, piece, &written) || written == 0) RaiseFunctionFailedError("WriteFile");
    at += written;
  }
  if (!win::FlushFileBuffers(file)) RaiseFunctionFailedError("FlushFileBuffers");
}

}  // namespace

std::string WinInitFileName() { return AddBackslash(GetWinDir()) + "WININIT.INI"; }

std::optional<std::string> ReadFileContent(const std::string& fileName) {
  win::HANDLE file =
      win::CreateFile(fileName, win::GENERIC_READ, win::FILE_SHARE_READ | win::FILE_SHARE_WRITE, win::OPEN_EXISTING);
  if (file == win::INVALID_HANDLE_VALUE) return std::nullopt;
  std::string content;
  char block[4096];
  for (;;) {
    win::DWORD read = 0;
    if (!win::ReadFile(file, block, sizeof block, &read)) {
      win::DWORD error = win::GetLastError();
      win::CloseHandle(file);
      win::SetLastError(error);
      return std::nullopt;
    }
    if (read == 0) break;
    content.append(block, read);
  }
  win::CloseHandle(file);
  return content;
}

std::vector<std::string> SplitTextLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find('\n', at);
    std::string line = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    if (end == std::string::npos) break;
    at = end + 1;
  }
  return lines;
}

void AddWinInitRename(const std::string& destination, const std::string& source) {
  const std::string winInit = WinInitFileName();
  std::vector<std::string> oldLines;
  if (win::GetFileAttributes(winInit) != win::INVALID_FILE_ATTRIBUTES) {
    // Whatever the system still holds of the file in its cache goes to disk first.
    win::WritePrivateProfileString(nullptr, nullptr, nullptr, winInit);
    std::optional<std::string> content = ReadFileContent(winInit);
    if (!content) RaiseFunctionFailedError("ReadFile");
    oldLines = SplitTextLines(*content);
  }
  std::string text;
  for (const std::string& line : WithRename(oldLines, destination + "=" + source)) text += line + "\r\n";

  win::HANDLE file = win::INVALID_HANDLE_VALUE;
  const std::string temporary = CreateUniqueTemporary(GetWinDir(), file);
  try {
    WriteAll(file, text);
  } catch (...) {
    win::CloseHandle(file);
    win::DeleteFile(temporary);
    throw;
  }
  win::CloseHandle(file);
  if (!win::MoveFileEx(temporary, winInit, win::MOVEFILE_REPLACE_EXISTING)) {
    win::DWORD error = win::GetLastError();
    win::DeleteFile(temporary);
    RaiseFunctionFailedError("MoveFileEx", error);
  }
}

}  // namespace sysops
