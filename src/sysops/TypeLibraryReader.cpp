// The MSFT layout: a header of 0x54 bytes (an extra word when a help DLL is
// named), one offset per type info, a directory of 15 segments (type info
// table, ..., GUID table, name table, string table, ...), then the segments.
// GUID entries are 24 bytes (the GUID, two links); names carry a 12-byte
// intro whose low byte of the third word is the length; strings a 16-bit
// length. Type infos are 0x64 bytes each.
#include "sysops/TypeLibraryReader.h"

#include <cstdio>

namespace sysops {

namespace {

constexpr win::DWORD MsftMagic = 0x5446534D;  // "MSFT"
constexpr std::size_t MsftHeaderSize = 0x54;
constexpr win::DWORD HelpDllFlag = 0x100;
constexpr std::size_t SegmentCount = 15;
constexpr std::size_t SegmentEntrySize = 16;
constexpr std::size_t TypeInfoTableSegment = 0;
constexpr std::size_t GuidTableSegment = 5;
constexpr std::size_t NameTableSegment = 7;
constexpr std::size_t StringTableSegment = 8;
constexpr std::size_t TypeInfoSize = 0x64;
constexpr std::size_t GuidEntrySize = 24;
constexpr std::size_t NameIntroSize = 12;
// More type infos than any library holds; a larger count is damage.
constexpr win::DWORD MaximumTypeInfos = 65536;

// Little-endian reads at absolute offsets; any read outside the bytes marks
// the whole reading as failed.
class Bytes {
 public:
  explicit Bytes(std::string_view data) : Data(data) {}
  bool Ok() const { return Ok_; }
  // Compares by subtraction so that at + count cannot overflow. Ok_ is never set back: after one
  // miss Has fails for valid ranges too and the reads return 0, so callers may read on and test
  // Ok() at the end.
  bool Has(std::size_t at, std::size_t count) {
    if (at > Data.size() || count > Data.size() - at) Ok_ = false;
    return Ok_;
  }
  // Built byte by byte, so neither alignment nor the host's byte order matters: 4D 53 46 54
  // becomes 0x5446534D.
  win::DWORD U32(std::size_t at) {
    if (!Has(at, 4)) return 0;
    win::DWORD value = 0;
    for (int i = 0; i < 4; ++i) value |= static_cast<win::DWORD>(static_cast<unsigned char>(Data[at + i])) << (8 * i);
    return value;
  }
  win::WORD U16(std::size_t at) {
    if (!Has(at, 2)) return 0;
    return static_cast<win::WORD>(static_cast<unsigned char>(Data[at]) | static_cast<unsigned char>(Data[at + 1]) << 8);
  }
  std::string_view Slice(std::size_t at, std::size_t count) {
    if (!Has(at, count)) return {};
    return Data.substr(at, count);
  }
  std::size_t Size() const { return Data.size(); }

 private:
  std::string_view Data;
  bool Ok_ = true;
};

// The first three fields are stored little-endian, the last eight bytes in the order they are
// printed, hence the low byte of each word first. The text is 38 characters and a terminator.
std::string FormatGuid(Bytes& bytes, std::size_t at) {
  if (!bytes.Has(at, 16)) return "";
  char text[39];
  std::snprintf(text, sizeof text, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", bytes.U32(at),
                bytes.U16(at + 4), bytes.U16(at + 6), bytes.U16(at + 8) & 0xFF, bytes.U16(at + 8) >> 8,
                bytes.U16(at + 10) & 0xFF, bytes.U16(at + 10) >> 8, bytes.U16(at + 12) & 0xFF, bytes.U16(at + 12) >> 8,
                bytes.U16(at + 14) & 0xFF, bytes.U16(at + 14) >> 8);
  return text;
}

class MsftReader {
 public:
  explicit MsftReader(std::string_view data) : File(data) {}

  std::optional<TTypeLibrary> Read() {
    if (File.U32(0) != MsftMagic) return std::nullopt;
    TTypeLibrary library;
    const win::DWORD libraryGuid = File.U32(0x08);
    library.Lcid = File.U32(0x10);
    const win::DWORD varFlags = File.U32(0x14);
    library.SysKind = varFlags & 0x0F;
    const win::DWORD version = File.U32(0x18);
    // The low word is the major version: 0x00010002 is version 2.1.
    library.MajorVersion = static_cast<win::WORD>(version & 0xFFFF);
    library.MinorVersion = static_cast<win::WORD>(version >> 16);
    library.LibFlags = static_cast<win::WORD>(File.U32(0x1C) & 0xFFFF);
    const win::DWORD typeInfoCount = File.U32(0x20);
    const win::DWORD helpString = File.U32(0x24);
    const win::DWORD nameOffset = File.U32(0x38);
    const win::DWORD helpFile = File.U32(0x3C);
    // The count has to be in range before it is used, since the segment directory lies behind a
    // table of that length.
    if (!File.Ok() || typeInfoCount > MaximumTypeInfos) return std::nullopt;

    // With three type infos and no help DLL the directory starts at 84 + 0 + 12 = 96, with a help
    // DLL at 100.
    std::size_t segments = MsftHeaderSize + (varFlags & HelpDllFlag ? 4 : 0) + 4 * std::size_t(typeInfoCount);
    for (std::size_t i = 0; i < SegmentCount; ++i) {
      SegmentOffset[i] = File.U32(segments + i * SegmentEntrySize);
      SegmentLength[i] = File.U32(segments + i * SegmentEntrySize + 4);
    }
    // The segments read here must lie in the file (an absent one is empty).
    for (std::size_t segment : {TypeInfoTableSegment, GuidTableSegment, NameTableSegment, StringTableSegment}) {
      if (SegmentOffset[segment] == 0xFFFFFFFFu) SegmentLength[segment] = 0;
      // The result is not looked at here; a segment that leaves the file marks File as failed and
      // is caught at the end.
      if (SegmentLength[segment] != 0) File.Has(SegmentOffset[segment], SegmentLength[segment]);
    }
    library.Guid = Guid(libraryGuid);
    library.Name = Name(nameOffset);
    library.DocString = String(helpString);
    library.HelpFile = String(helpFile);
    for (win::DWORD i = 0; i < typeInfoCount; ++i) {
      std::size_t at = SegmentOffset[TypeInfoTableSegment] + i * TypeInfoSize;
      // The entry must end within its segment: the third one (i = 2) needs 2 * 100 + 100 = 300
      // bytes.
      if (i * TypeInfoSize + TypeInfoSize > SegmentLength[TypeInfoTableSegment]) return std::nullopt;
      TTypeInfoSummary info;
      info.Kind = File.U32(at) & 0x0F;
      info.Guid = Guid(File.U32(at + 0x2C));
      info.Flags = File.U32(at + 0x30);
      info.Name = Name(File.U32(at + 0x34));
      library.TypeInfos.push_back(std::move(info));
    }
    // Damage met in the lookups above surfaces here. A library without a GUID is refused as well,
    // because its registry key is named by it.
    if (!File.Ok() || library.Guid.empty()) return std::nullopt;
    return library;
  }

 private:
  // -1 (and any other offset outside its segment) means none; an entry
  // that runs past its segment is damage.
  bool InSegment(std::size_t segment, win::DWORD offset, std::size_t count) {
    // A missing entry is left before the range test, so it gives an empty string without failing
    // the reading.
    if (offset == 0xFFFFFFFFu) return false;
    if (std::size_t(offset) + count > SegmentLength[segment]) {
      Damaged();
      return false;
    }
    return true;
  }
  // One byte past the end can never be read, so this request sets the failed state.
  void Damaged() { File.Has(File.Size(), 1); }

  std::string Guid(win::DWORD offset) {
    if (!InSegment(GuidTableSegment, offset, GuidEntrySize)) return "";
    return FormatGuid(File, SegmentOffset[GuidTableSegment] + offset);
  }
  std::string Name(win::DWORD offset) {
    // Checked twice: the intro must lie in the segment before the length in it can be read, then
    // intro and text together, 12 + 5 = 17 bytes for a name of five.
    if (!InSegment(NameTableSegment, offset, NameIntroSize)) return "";
    std::size_t at = SegmentOffset[NameTableSegment] + offset;
    std::size_t length = File.U32(at + 8) & 0xFF;
    if (!InSegment(NameTableSegment, offset, NameIntroSize + length)) return "";
    return std::string(File.Slice(at + NameIntroSize, length));
  }
  std::string String(win::DWORD offset) {
    if (!InSegment(StringTableSegment, offset, 2)) return "";
    std::size_t at = SegmentOffset[StringTableSegment] + offset;
    std::size_t length = File.U16(at);
    if (!InSegment(StringTableSegment, offset, 2 + length)) return "";
    return std::string(File.Slice(at + 2, length));
  }

  Bytes File;
  win::DWORD SegmentOffset[SegmentCount] = {};
  win::DWORD SegmentLength[SegmentCount] = {};
};

// The TYPELIB resource of a PE image: number 1 (or the first one), any language.
std::optional<std::string_view> TypeLibResource(std::string_view data) {
  // Follows the headers to the resource directory and then its three levels, type, name and
  // language, down to the data. Offsets inside the tree count from its root, while the data itself
  // is given by an RVA.
  Bytes image(data);
  // A bare MSFT file, or one too short, already ends here.
  if (image.U16(0) != 0x5A4D) return std::nullopt;  // "MZ"
  const std::size_t pe = image.U32(0x3C);
  if (image.U32(pe) != 0x00004550 || !image.Ok()) return std::nullopt;  // "PE\0\0"
  const std::size_t sectionCount = image.U16(pe + 6);
  const std::size_t optionalSize = image.U16(pe + 20);
  const std::size_t optional = pe + 24;
  const win::WORD magic = image.U16(optional);
  // The PE32+ optional header (0x20B) has a fixed part 16 bytes longer. The resource directory is
  // entry 2, so the count must be at least 3.
  const std::size_t directories = optional + (magic == 0x20B ? 112 : 96);
  const std::size_t countField = optional + (magic == 0x20B ? 108 : 92);
  if ((magic != 0x10B && magic != 0x20B) || image.U32(countField) <= 2 || !image.Ok()) return std::nullopt;
  const win::DWORD resourceRva = image.U32(directories + 2 * 8);
  const std::size_t sections = optional + optionalSize;

  // Maps an RVA to its place in the file through the section holding it: with address 0x3000 and
  // raw offset 0x1800, 0x3010 becomes 0x1810. All count bytes must lie in the section's raw data;
  // rva >= address is tested first because the subtraction is unsigned.
  auto fileOffset = [&](win::DWORD rva, win::DWORD count) -> std::optional<std::size_t> {
    for (std::size_t i = 0; i < sectionCount; ++i) {
      std::size_t section = sections + i * 40;
      win::DWORD address = image.U32(section + 12);
      win::DWORD rawSize = image.U32(section + 16);
      win::DWORD rawOffset = image.U32(section + 20);
      if (rva >= address && rva - address <= rawSize && count <= rawSize - (rva - address))
        return std::size_t(rawOffset) + (rva - address);
    }
    return std::nullopt;
  };
  std::optional<std::size_t> root = fileOffset(resourceRva, 16);
  if (!root || resourceRva == 0) return std::nullopt;

  // The entries of the directory at offset (from the root) that pass the test.
  auto findEntry = [&](std::size_t directory, auto matches) -> std::optional<win::DWORD> {
    std::size_t at = *root + directory;
    // Named entries and numbered ones follow each other after the 16-byte header, 8 bytes each, so
    // the two counts are added. The first match wins and its second word is returned.
    std::size_t count = std::size_t(image.U16(at + 12)) + image.U16(at + 14);
    for (std::size_t i = 0; i < count && image.Ok(); ++i) {
      std::size_t entry = at + 16 + i * 8;
      if (matches(image.U32(entry))) return image.U32(entry + 4);
    }
    return std::nullopt;
  };
  auto isTypeLibName = [&](win::DWORD name) {
    // The high bit marks a name instead of a number; the other bits lead to a 16-bit length and
    // UTF-16 characters.
    if (!(name & 0x80000000u)) return false;
    std::size_t at = *root + (name & 0x7FFFFFFFu);
    const char expected[] = "TYPELIB";
    if (image.U16(at) != sizeof expected - 1) return false;
    for (std::size_t i = 0; i + 1 < sizeof expected; ++i) {
      win::WORD c = image.U16(at + 2 + 2 * i);
      if (c >= 'a' && c <= 'z') c = static_cast<win::WORD>(c - 'a' + 'A');
      if (c != static_cast<unsigned char>(expected[i])) return false;
    }
    return true;
  };
  auto subdirectory = [](std::optional<win::DWORD> entry) -> std::optional<std::size_t> {
    // Here the high bit tells a subdirectory from a data entry.
    if (!entry || !(*entry & 0x80000000u)) return std::nullopt;
    return std::size_t(*entry & 0x7FFFFFFFu);
  };
  std::optional<std::size_t> names = subdirectory(findEntry(0, isTypeLibName));
  if (!names) return std::nullopt;
  std::optional<std::size_t> languages = subdirectory(findEntry(*names, [](win::DWORD id) { return id == 1; }));
  if (!languages) languages = subdirectory(findEntry(*names, [](win::DWORD) { return true; }));
  if (!languages) return std::nullopt;
  std::optional<win::DWORD> dataEntry = findEntry(*languages, [](win::DWORD) { return true; });
  if (!dataEntry || (*dataEntry & 0x80000000u)) return std::nullopt;
  std::size_t entry = *root + *dataEntry;
  win::DWORD dataRva = image.U32(entry);
  win::DWORD dataSize = image.U32(entry + 4);
  std::optional<std::size_t> dataOffset = fileOffset(dataRva, dataSize);
  if (!dataOffset || !image.Ok()) return std::nullopt;
  // A view into data, not a copy, so the caller's bytes must outlive it.
  std::string_view resource = image.Slice(*dataOffset, dataSize);
  if (!image.Ok()) return std::nullopt;
  return resource;
}

}  // namespace

// An image is tried first. Once a TYPELIB resource is found its result is final; otherwise the
// bytes themselves are read as MSFT.
std::optional<TTypeLibrary> ReadTypeLibrary(std::string_view bytes) {
  if (std::optional<std::string_view> resource = TypeLibResource(bytes)) return MsftReader(*resource).Read();
  return MsftReader(bytes).Read();
}

}  // namespace sysops
