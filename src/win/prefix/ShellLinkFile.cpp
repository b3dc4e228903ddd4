/*
 * Builds a shortcut file in memory and then writes it over the destination. SaveShellLinkFile
 * looks the target up for its attributes, times and size, has ShellLinkBytes lay out header,
 * LinkInfo and strings, and passes the finished bytes to ReplaceHostFile. The destination is not
 * touched until the link has proved representable and the destination's attributes allow writing.
 * Paths and strings come in the ANSI code page and are converted with the CodePage given.
 */
#include "win/prefix/ShellLinkFile.h"

#include <cerrno>

#include "win/Constants.h"
#include "win/ErrorCodes.h"
#include "win/prefix/FileSystem.h"
#include "win/prefix/HostErrors.h"
#include "win/prefix/HostFileReplace.h"

namespace win::prefix {

namespace {

// LinkFlags
constexpr DWORD HasLinkInfo = 0x2;
constexpr DWORD HasName = 0x4;
constexpr DWORD HasWorkingDir = 0x10;
constexpr DWORD HasArguments = 0x20;
constexpr DWORD HasIconLocation = 0x40;
constexpr DWORD IsUnicode = 0x80;
// LinkInfoFlags
constexpr DWORD VolumeIDAndLocalBasePath = 0x1;

constexpr DWORD HeaderSize = 0x4C;
constexpr DWORD LinkInfoHeaderSize = 0x24;  // with the offsets of the UTF-16 paths
constexpr DWORD VolumeIDHeaderSize = 0x10;
constexpr DWORD DRIVE_FIXED = 3;
// CLSID_ShellLink, {00021401-0000-0000-C000-000000000046}, as stored.
constexpr unsigned char ShellLinkClsid[16] = {0x01, 0x14, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00,
                                              0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46};

// Appends values byte by byte, low byte first, so the output depends neither on the host's byte
// order nor on struct padding. U32(0x4C) appends 4C 00 00 00.
class Writer {
 public:
  void U16(WORD value) {
    Bytes += static_cast<char>(value & 0xFF);
    Bytes += static_cast<char>(value >> 8);
  }
  void U32(DWORD value) {
    U16(static_cast<WORD>(value & 0xFFFF));
    U16(static_cast<WORD>(value >> 16));
  }
  void Time(const FILETIME& time) {
    U32(time.dwLowDateTime);
    U32(time.dwHighDateTime);
  }
  void Raw(std::string_view bytes) { Bytes += bytes; }
  void AnsiZ(std::string_view text) {
    Raw(text);
    Bytes += '\0';
  }
  void WideZ(std::u16string_view text) {
    for (char16_t unit : text) U16(unit);
    U16(0);
  }
  // A StringData entry: the count of characters, then the characters.
  void CountedWide(std::u16string_view text) {
    U16(static_cast<WORD>(text.size()));
    for (char16_t unit : text) U16(unit);
  }
  DWORD Size() const { return static_cast<DWORD>(Bytes.size()); }
  std::string Bytes;
};

// Accepts "C:\a.exe" but neither "C:a.exe" nor a network path, since LinkInfo describes the target
// by a drive volume and a full local path.
bool IsDrivePath(const std::string& path) {
  return path.size() >= 3 && ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z')) &&
         path[1] == ':' && path[2] == '\\';
}

// The LinkInfo of a target on a local drive: its volume and the whole path
// as the local base path, with an empty common path suffix.
std::string LinkInfo(const std::string& path, const CodePage& ansi) {
  // The volume block is 17 bytes: a 16-byte header, whose last field is the offset of the label,
  // and the single NUL of an empty label.
  Writer volume;
  volume.U32(VolumeIDHeaderSize + 1);
  volume.U32(DRIVE_FIXED);
  volume.U32(0);  // serial number: the prefix's drives have none
  volume.U32(VolumeIDHeaderSize);
  volume.AnsiZ("");

  // The offsets count from the start of LinkInfo and must follow the order of the writes below.
  // For "C:\a.exe", 8 characters, they are 36 for the volume, 53 for the ANSI path, 62 for its
  // suffix, 63 for the UTF-16 path and 81 for its suffix; the total is 83.
  const DWORD volumeOffset = LinkInfoHeaderSize;
  const DWORD localBasePathOffset = volumeOffset + volume.Size();
  const DWORD suffixOffset = localBasePathOffset + static_cast<DWORD>(path.size()) + 1;
  const DWORD localBasePathUnicodeOffset = suffixOffset + 1;
  const std::u16string widePath = ansi.AnsiToUtf16(path);
  // Counted from the converted text, as its length in units may differ from the length in bytes of
  // the ANSI path.
  const DWORD suffixUnicodeOffset = localBasePathUnicodeOffset + static_cast<DWORD>(2 * (widePath.size() + 1));
  const DWORD size = suffixUnicodeOffset + 2;

  Writer info;
  info.U32(size);
  info.U32(LinkInfoHeaderSize);
  info.U32(VolumeIDAndLocalBasePath);
  info.U32(volumeOffset);
  info.U32(localBasePathOffset);
  info.U32(0);  // no network link
  info.U32(suffixOffset);
  info.U32(localBasePathUnicodeOffset);
  info.U32(suffixUnicodeOffset);
  info.Raw(volume.Bytes);
  info.AnsiZ(path);
  info.AnsiZ("");
  info.WideZ(widePath);
  info.WideZ(u"");
  return info.Bytes;
}

}  // namespace

std::optional<std::string> ShellLinkBytes(const SHELL_LINK& link, const ShellLinkTarget& target, const CodePage& ansi) {
  if (!IsDrivePath(link.Path)) return std::nullopt;
  // The flags tell a reader which strings follow, so each one set here must be matched by a write
  // below. An empty string gets neither flag nor entry.
  DWORD flags = HasLinkInfo | IsUnicode;
  if (!link.Description.empty()) flags |= HasName;
  if (!link.WorkingDirectory.empty()) flags |= HasWorkingDir;
  if (!link.Arguments.empty()) flags |= HasArguments;
  if (!link.IconLocation.empty()) flags |= HasIconLocation;

  Writer file;
  file.U32(HeaderSize);
  file.Raw(std::string_view(reinterpret_cast<const char*>(ShellLinkClsid), sizeof ShellLinkClsid));
  file.U32(flags);
  file.U32(target.Attributes);
  file.Time(target.CreationTime);
  file.Time(target.AccessTime);
  file.Time(target.WriteTime);
  file.U32(target.Size);
  file.U32(static_cast<DWORD>(link.IconIndex));
  file.U32(static_cast<DWORD>(link.ShowCmd));
  // The hot key and the ten zero bytes after it bring the header to the 76 bytes announced in
  // HeaderSize.
  file.U16(link.Hotkey);
  file.U16(0);
  file.U32(0);
  file.U32(0);

  file.Raw(LinkInfo(link.Path, ansi));
  // The entries carry no tag, so a reader tells them apart only by the flags and this fixed order.
  if (flags & HasName) file.CountedWide(ansi.AnsiToUtf16(link.Description));
  if (flags & HasWorkingDir) file.CountedWide(ansi.AnsiToUtf16(link.WorkingDirectory));
  if (flags & HasArguments) file.CountedWide(ansi.AnsiToUtf16(link.Arguments));
  if (flags & HasIconLocation) file.CountedWide(ansi.AnsiToUtf16(link.IconLocation));
  file.U32(0);  // the terminal block: no extra data
  return file.Bytes;
}

HRESULT SaveShellLinkFile(FileSystem& files, const CodePage& ansi, const SHELL_LINK& link,
                          const std::string& fileName) {
  ShellLinkTarget target;
  WIN32_FIND_DATA found;
  // FindFirstFile would take a wildcard as a pattern and return some other file's data, so such a
  // path is not looked up. A target that is not found is no error: the link is still written, with
  // attributes and size 0.
  HANDLE search =
      link.Path.find_first_of("*?") == std::string::npos ? files.FindFirstFile(link.Path, found) : INVALID_HANDLE_VALUE;
  if (search != INVALID_HANDLE_VALUE) {
    files.FindClose(search);
    target = {found.dwFileAttributes, found.ftCreationTime, found.ftLastAccessTime, found.ftLastWriteTime,
              found.nFileSizeLow};
  }
  std::optional<std::string> bytes = ShellLinkBytes(link, target, ansi);
  if (!bytes) return E_INVALIDARG;
  std::optional<std::string> hostPath = files.ToHostPath(fileName);
  if (!hostPath) return HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND);
  DWORD attributes = files.GetFileAttributes(fileName);
  // INVALID_FILE_ATTRIBUTES has all bits set, so without the first test a destination that does
  // not exist yet would look read-only.
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)))
    return HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED);
  // The destination need not exist beforehand, so ENOENT is reported as a missing path and not as
  // a missing file.
  if (int error = ReplaceHostFile(*hostPath, *bytes))
    return HRESULT_FROM_WIN32(error == ENOENT ? ERROR_PATH_NOT_FOUND : Win32ErrorFromErrno(error));
  return S_OK;
}

}  // namespace win::prefix
