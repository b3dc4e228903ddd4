/*
 * Counts the fonts of a host file from its signature and a few header fields. Adding and removing
 * share one path: the name becomes a Windows path, FileSystem turns that into a host path, and the
 * count found there decides the result. Reads name their own offset, so no file position is
 * shared, and a header field that cannot be read ends in a count of 0.
 */
#include "win/prefix/FontFiles.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <optional>

#include "win/ErrorCodes.h"
#include "win/LastError.h"
#include "win/prefix/Descriptor.h"
#include "win/prefix/FileSystem.h"

namespace win::prefix {

namespace {

constexpr std::uint16_t FontResourceType = 0x8008;
// More than any collection or resource file holds; a larger count is damage.
constexpr std::uint32_t MaximumFonts = 4096;

class FileReader {
 public:
  explicit FileReader(int fd) : Fd(fd) {}
  // The size must be at most 4, the length of the buffer. A read cut short by the end of the file
  // gives nullopt, not a partial number. The bytes 00 01 00 00 make 0x00010000 in big-endian order
  // and 0x100 in little-endian order.
  std::optional<std::uint32_t> Read(off_t offset, int size, bool bigEndian) const {
    unsigned char bytes[4] = {};
    if (offset < 0 || pread(Fd, bytes, static_cast<std::size_t>(size), offset) != size) return std::nullopt;
    std::uint32_t value = 0;
    for (int i = 0; i < size; ++i) value |= static_cast<std::uint32_t>(bytes[bigEndian ? size - 1 - i : i]) << (8 * i);
    return value;
  }
  std::optional<std::uint32_t> U16(off_t offset) const { return Read(offset, 2, false); }
  std::optional<std::uint32_t> U32(off_t offset) const { return Read(offset, 4, false); }
  std::optional<std::uint32_t> BigU32(off_t offset) const { return Read(offset, 4, true); }

 private:
  int Fd;
};

// The FONT resources of an NE image: the resource table is a list of type
// records (type id, count, reserved) each followed by count 12-byte entries.
int CountNeFonts(const FileReader& file) {
  std::optional<std::uint32_t> neOffset = file.U32(0x3C);
  // A failed read is an empty optional, which compares unequal too.
  if (!neOffset || file.U16(*neOffset) != std::optional<std::uint32_t>(0x454E)) return 0;  // "NE"
  std::optional<std::uint32_t> tableOffset = file.U16(static_cast<off_t>(*neOffset + 0x24));
  if (!tableOffset) return 0;
  off_t at = static_cast<off_t>(*neOffset + *tableOffset + 2);  // past the alignment shift
  // The bound ends the walk in a damaged table that has no terminating zero type id.
  for (int types = 0; types < 256; ++types) {
    std::optional<std::uint32_t> type = file.U16(at);
    std::optional<std::uint32_t> count = file.U16(at + 2);
    if (!type || *type == 0 || !count) return 0;
    if (*type == FontResourceType) return *count <= MaximumFonts ? static_cast<int>(*count) : 0;
    // Steps over the type record and its entries: a count of 3 moves on by 8 + 36 = 44 bytes.
    at += 8 + 12 * static_cast<off_t>(*count);
  }
  return 0;
}

int FontsIn(FileSystem& files, const std::string& windowsDirectory, const std::string& fileName) {
  std::string path =
      fileName.find_first_of("\\/:") == std::string::npos ? windowsDirectory + "\\Fonts\\" + fileName : fileName;
  std::optional<std::string> hostPath = files.ToHostPath(path);
  if (!hostPath) return 0;
  int fonts = CountFontsInFile(*hostPath);
  if (fonts == 0) SetLastError(ERROR_FILE_NOT_FOUND);
  return fonts;
}

}  // namespace

int AddPrefixFontResource(FileSystem& files, const std::string& windowsDirectory, const std::string& fileName) {
  return FontsIn(files, windowsDirectory, fileName);
}

BOOL RemovePrefixFontResource(FileSystem& files, const std::string& windowsDirectory, const std::string& fileName) {
  return FontsIn(files, windowsDirectory, fileName) > 0 ? TRUE : FALSE;
}

int CountFontsInFile(const std::string& hostPath) {
  Descriptor fd(open(hostPath.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY));
  if (fd.Get() < 0) return 0;
  FileReader file(fd.Get());
  std::optional<std::uint32_t> tag = file.BigU32(0);
  if (!tag) return 0;
  switch (*tag) {
    case 0x00010000:  // TrueType
    case 0x74727565:  // "true", Apple's TrueType
    case 0x4F54544F:  // "OTTO", OpenType with CFF outlines
      return 1;
    case 0x74746366: {  // "ttcf", a collection
      std::optional<std::uint32_t> count = file.BigU32(8);
      return count && *count > 0 && *count <= MaximumFonts ? static_cast<int>(*count) : 0;
    }
    // The two signature bytes are the upper half of the tag: 4D 5A 90 00 reads as 0x4D5A9000.
    default: return (*tag >> 16) == 0x4D5A ? CountNeFonts(file) : 0;  // "MZ"
  }
}

}  // namespace win::prefix
