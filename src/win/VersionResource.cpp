// The walk from the DOS header to the version data: the PE header, the
// resource data directory, the section that holds it, the three levels of
// the resource tree (type, name, language) and the data entry. Offsets inside
// the resource tree are relative to the tree's start and must stay inside the
// raw data of its section.
#include "win/VersionResource.h"

#include <algorithm>
#include <cstring>

namespace win {

namespace {

constexpr WORD ImageDosSignature = 0x5A4D;  // "MZ"
constexpr DWORD ImageNtSignature = 0x00004550;  // "PE\0\0"
constexpr WORD OptionalHeaderMagicPe32 = 0x10B;
constexpr WORD OptionalHeaderMagicPe32Plus = 0x20B;
constexpr DWORD ResourceDirectoryIndex = 2;
constexpr DWORD RtVersion = 16;
constexpr DWORD SectionHeaderSize = 40;
constexpr DWORD ResourceDirectorySize = 16;
constexpr DWORD ResourceEntrySize = 8;
constexpr DWORD HighBit = 0x80000000u;
constexpr DWORD MaxVersionInfoSize = 0xFFFF;
constexpr DWORD FixedFileInfoSize = 52;

// Thrown by the reads below when a field lies outside the image; the public
// functions turn it into "no version".
struct OutsideImage {};

class ImageReader {
 public:
  explicit ImageReader(const VersionImageSource& image) : Image(image) {}

  WORD U16(ULONGLONG offset) const {
    BYTE bytes[2];
    Read(offset, bytes, sizeof(bytes));
    return static_cast<WORD>(bytes[0] | bytes[1] << 8);
  }

  DWORD U32(ULONGLONG offset) const {
    BYTE bytes[4];
    Read(offset, bytes, sizeof(bytes));
    return static_cast<DWORD>(bytes[0]) | static_cast<DWORD>(bytes[1]) << 8 | static_cast<DWORD>(bytes[2]) << 16 |
           static_cast<DWORD>(bytes[3]) << 24;
  }

  void Read(ULONGLONG offset, void* buffer, DWORD count) const {
    if (!Image.ReadAt(offset, buffer, count)) throw OutsideImage{};
  }

 private:
  const VersionImageSource& Image;
};

// Where a virtual address lies in the file, and how many raw bytes of its
// section follow it there.
struct FileExtent {
  ULONGLONG Offset = 0;
  DWORD Available = 0;
};

class PeImage {
 public:
  explicit PeImage(const ImageReader& reader) : Reader(reader) {}

  // False when the image is no PE image or has no resource directory.
  bool Open() {
    if (Reader.U16(0) != ImageDosSignature) return false;
    const ULONGLONG pe = Reader.U32(0x3C);
    if (Reader.U32(pe) != ImageNtSignature) return false;
    const ULONGLONG coff = pe + 4;
    NumberOfSections = Reader.U16(coff + 2);
    const WORD sizeOfOptionalHeader = Reader.U16(coff + 16);
    const ULONGLONG optional = coff + 20;
    DWORD countField = 0;
    DWORD directories = 0;
    switch (Reader.U16(optional)) {
      case OptionalHeaderMagicPe32:
        countField = 92;
        directories = 96;
        break;
      case OptionalHeaderMagicPe32Plus:
        countField = 108;
        directories = 112;
        break;
      default:
        return false;
    }
    const DWORD resourceDirectoryEnd = directories + (ResourceDirectoryIndex + 1) * 8;
    if (sizeOfOptionalHeader < resourceDirectoryEnd) return false;
    if (Reader.U32(optional + countField) <= ResourceDirectoryIndex) return false;
    ResourceRva = Reader.U32(optional + directories + ResourceDirectoryIndex * 8);
    Sections = optional + sizeOfOptionalHeader;
    return ResourceRva != 0;
  }

  std::optional<FileExtent> Map(DWORD rva) const {
    for (DWORD i = 0; i < NumberOfSections; ++i) {
      const ULONGLONG section = Sections + ULONGLONG{i} * SectionHeaderSize;
      const DWORD virtualAddress = Reader.U32(section + 12);
      const DWORD sizeOfRawData = Reader.U32(section + 16);
      const DWORD pointerToRawData = Reader.U32(section + 20);
      if (rva >= virtualAddress && rva - virtualAddress < sizeOfRawData)
        return FileExtent{ULONGLONG{pointerToRawData} + (rva - virtualAddress), sizeOfRawData - (rva - virtualAddress)};
    }
    return std::nullopt;
  }

  DWORD ResourceRva = 0;

 private:
  const ImageReader& Reader;
  WORD NumberOfSections = 0;
  ULONGLONG Sections = 0;
};

// The resource tree: offsets relative to its start, inside its section.
class ResourceTree {
 public:
  ResourceTree(const ImageReader& reader, FileExtent extent) : Reader(reader), Extent(extent) {}

  DWORD U16(DWORD offset) const { return Reader.U16(Checked(offset, 2)); }
  DWORD U32(DWORD offset) const { return Reader.U32(Checked(offset, 4)); }

  // The OffsetToData of the directory's entry with the numeric id, or of its
  // first entry when id is empty.
  std::optional<DWORD> Entry(DWORD directory, std::optional<DWORD> id) const {
    const DWORD named = U16(directory + 12);
    const DWORD ids = U16(directory + 14);
    const DWORD entries = directory + ResourceDirectorySize;
    if (!id) {
      if (named + ids == 0) return std::nullopt;
      return U32(entries + 4);
    }
    for (DWORD i = named; i < named + ids; ++i) {
      const DWORD entry = entries + i * ResourceEntrySize;
      if (U32(entry) == *id) return U32(entry + 4);
    }
    return std::nullopt;
  }

 private:
  ULONGLONG Checked(DWORD offset, DWORD size) const {
    if (offset > Extent.Available || Extent.Available - offset < size) throw OutsideImage{};
    return Extent.Offset + offset;
  }

  const ImageReader& Reader;
  FileExtent Extent;
};

std::optional<DWORD> Subdirectory(std::optional<DWORD> offsetToData) {
  if (!offsetToData || !(*offsetToData & HighBit)) return std::nullopt;
  return *offsetToData & ~HighBit;
}

std::optional<std::string> FindIn(const ImageReader& reader) {
  PeImage pe(reader);
  if (!pe.Open()) return std::nullopt;
  std::optional<FileExtent> treeExtent = pe.Map(pe.ResourceRva);
  if (!treeExtent) return std::nullopt;
  ResourceTree tree(reader, *treeExtent);

  std::optional<DWORD> names = Subdirectory(tree.Entry(0, RtVersion));
  if (!names) return std::nullopt;
  std::optional<DWORD> languages = Subdirectory(tree.Entry(*names, std::nullopt));
  if (!languages) return std::nullopt;
  std::optional<DWORD> dataEntry = tree.Entry(*languages, std::nullopt);
  if (!dataEntry || (*dataEntry & HighBit)) return std::nullopt;

  std::optional<FileExtent> data = pe.Map(tree.U32(*dataEntry));
  const DWORD size = tree.U32(*dataEntry + 4);
  if (!data || size > data->Available) return std::nullopt;
  std::string block(std::min(size, MaxVersionInfoSize), '\0');
  reader.Read(data->Offset, block.data(), static_cast<DWORD>(block.size()));
  return block;
}

WORD Block16(std::string_view block, std::size_t offset) {
  return static_cast<WORD>(static_cast<BYTE>(block[offset]) | static_cast<BYTE>(block[offset + 1]) << 8);
}

bool HasKey(std::string_view block, std::size_t offset, bool wide) {
  constexpr std::string_view key{"VS_VERSION_INFO\0", 16};
  const std::size_t width = wide ? 2 : 1;
  if (block.size() < offset + key.size() * width) return false;
  for (std::size_t i = 0; i < key.size(); ++i) {
    if (block[offset + i * width] != key[i]) return false;
    if (wide && block[offset + i * width + 1] != '\0') return false;
  }
  return true;
}

}  // namespace

bool MemoryVersionImageSource::ReadAt(ULONGLONG offset, void* buffer, DWORD count) const {
  if (offset > Bytes.size() || Bytes.size() - offset < count) return false;
  std::memcpy(buffer, Bytes.data() + offset, count);
  return true;
}

std::optional<std::string> FindVersionResource(const VersionImageSource& image) {
  try {
    return FindIn(ImageReader(image));
  } catch (const OutsideImage&) {
    return std::nullopt;
  }
}

std::optional<VS_FIXEDFILEINFO> QueryFixedFileInfo(std::string_view versionInfo) {
  // 32-bit form: wLength, wValueLength, wType, the UTF-16 key, the value at
  // the next 32-bit boundary (40). 16-bit form: wLength, wValueLength, the
  // ANSI key, the value at 20.
  std::size_t valueOffset = 0;
  if (HasKey(versionInfo, 6, true))
    valueOffset = 40;
  else if (HasKey(versionInfo, 4, false))
    valueOffset = 20;
  else
    return std::nullopt;
  const std::size_t length = Block16(versionInfo, 0);
  const std::size_t valueLength = Block16(versionInfo, 2);
  if (length > versionInfo.size() || valueLength < FixedFileInfoSize || valueOffset + FixedFileInfoSize > length)
    return std::nullopt;

  DWORD fields[FixedFileInfoSize / 4];
  for (std::size_t i = 0; i < std::size(fields); ++i) {
    const std::size_t at = valueOffset + 4 * i;
    fields[i] = static_cast<DWORD>(Block16(versionInfo, at)) | static_cast<DWORD>(Block16(versionInfo, at + 2)) << 16;
  }
  if (fields[0] != VS_FFI_SIGNATURE) return std::nullopt;
  return VS_FIXEDFILEINFO{fields[0], fields[1], fields[2], fields[3], fields[4],  fields[5], fields[6],
                          fields[7], fields[8], fields[9], fields[10], fields[11], fields[12]};
}

std::optional<VS_FIXEDFILEINFO> ReadFixedFileInfo(const VersionImageSource& image) {
  std::optional<std::string> block = FindVersionResource(image);
  if (!block) return std::nullopt;
  return QueryFixedFileInfo(*block);
}

}  // namespace win
