// The parts of a Windows file name: directory, name, extension and drive.
// The scans step over double-byte characters, whose trail byte may look like
// a backslash.
#pragma once

#include <string>

namespace sysops {

// Everything up to and including the last "\" or ":"; empty without either.
std::string ExtractFilePath(const std::string& fileName);
// What follows the last "\" or ":".
std::string ExtractFileName(const std::string& fileName);
// From the last "." of the name part on ("." included); empty without one.
std::string ExtractFileExt(const std::string& fileName);
// "C:" for "C:\x\y", "\\server\share" for "\\server\share\x", else empty.
std::string ExtractFileDrive(const std::string& fileName);

}  // namespace sysops
