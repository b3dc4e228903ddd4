/*
 * Splits Windows file names by text alone, without touching the disk. Path, name and extension
 * share one forward scan, so they agree on where the name starts, and path plus name give back the
 * input. The drive has its own scan, since it depends on how the name begins.
 */
#include "sysops/FileNames.h"

#include "win/Api.h"

namespace sysops {

namespace {

// Index just past the last "\" or ":", and of the last "." after it (npos
// when none).
void Scan(const std::string& fileName, std::size_t& nameStart, std::size_t& lastDot) {
  nameStart = 0;
  lastDot = std::string::npos;
  for (std::size_t at = 0; at < fileName.size(); at = win::CharNext(fileName, at)) {
    if (fileName[at] == '\\' || fileName[at] == ':') {
      nameStart = at + 1;
      // A dot in a directory is no extension: for "C:\a.b\c" nameStart ends at 7 and lastDot at
      // npos.
      lastDot = std::string::npos;
    } else if (fileName[at] == '.') {
      lastDot = at;
    }
  }
}

}  // namespace

std::string ExtractFilePath(const std::string& fileName) {
  std::size_t nameStart = 0, lastDot = 0;
  Scan(fileName, nameStart, lastDot);
  return fileName.substr(0, nameStart);
}

std::string ExtractFileName(const std::string& fileName) {
  std::size_t nameStart = 0, lastDot = 0;
  Scan(fileName, nameStart, lastDot);
  return fileName.substr(nameStart);
}

std::string ExtractFileExt(const std::string& fileName) {
  std::size_t nameStart = 0, lastDot = 0;
  Scan(fileName, nameStart, lastDot);
  return lastDot == std::string::npos ? std::string() : fileName.substr(lastDot);
}

std::string ExtractFileDrive(const std::string& fileName) {
  // After a lead byte the second byte belongs to the same character and is no drive colon.
  if (fileName.size() >= 2 && fileName[1] == ':' && !win::IsDBCSLeadByte(static_cast<win::BYTE>(fileName[0])))
    return fileName.substr(0, 2);
  if (fileName.size() >= 2 && fileName[0] == '\\' && fileName[1] == '\\') {
    // The server, then the share: the drive ends before the fourth backslash.
    int backslashes = 2;
    std::size_t at = 2;
    for (; at < fileName.size(); at = win::CharNext(fileName, at)) {
      if (fileName[at] == '\\' && ++backslashes == 4) break;
    }
    // "\\srv\pub\x" stops at index 9 and gives "\\srv\pub"; "\\srv" has only two backslashes and
    // gives no drive.
    if (backslashes >= 3) return fileName.substr(0, at);
  }
  return std::string();
}

}  // namespace sysops
