// Shortcut files (.lnk) in the documented Shell Link binary format: the
// header (target attributes, times and size, icon index, show command, hot
// key), a LinkInfo with the target's local path (ANSI and UTF-16) on a fixed
// volume, and the strings (description, working directory, arguments, icon
// location) in UTF-16. No item ID list: the path in the LinkInfo is the
// target, which Windows, Wine and lnkinfo all read.
#pragma once

#include <optional>
#include <string>

#include "win/Host.h"
#include "win/prefix/CodePage.h"

namespace win::prefix {

class FileSystem;

// What the header says of the target, when it exists.
struct ShellLinkTarget {
  DWORD Attributes = 0;
  FILETIME CreationTime;
  FILETIME AccessTime;
  FILETIME WriteTime;
  DWORD Size = 0;  // the low 32 bits
};

// The bytes of the file; nothing when link.Path is no path on a drive.
std::optional<std::string> ShellLinkBytes(const SHELL_LINK& link, const ShellLinkTarget& target, const CodePage& ansi);

// IPersistFile::Save of the link: the file is replaced as a whole or not at all.
HRESULT SaveShellLinkFile(FileSystem& files, const CodePage& ansi, const SHELL_LINK& link, const std::string& fileName);

}  // namespace win::prefix
