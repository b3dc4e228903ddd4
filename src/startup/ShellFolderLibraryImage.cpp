// The image of our shell-folder library stand-in, made field by field: the
// DOS and PE headers of a 32-bit DLL, one resource section, and in it the
// tree type 16 (RT_VERSION) / name 1 / language 0x409 leading to a
// VS_VERSIONINFO block with the fixed file information. Nothing in it runs;
// its exports are the module table's built-in ones.
#include "startup/ShellFolderLibrary.h"

#include <cstdint>

namespace startup {

namespace {

constexpr std::uint32_t FileAlignment = 0x200;
constexpr std::uint32_t SectionAlignment = 0x1000;
constexpr std::uint32_t ResourceRva = 0x1000;
constexpr std::uint32_t PeHeaderOffset = 0x40;
constexpr std::uint16_t OptionalHeaderSize = 224;
constexpr std::uint32_t ResourceTreeSize = 88;  // three directories of one entry, one data entry

class TImageWriter {
 public:
  void Put(std::size_t offset, std::uint64_t value, std::size_t size) {
    if (Bytes.size() < offset + size) Bytes.resize(offset + size, '\0');
    for (std::size_t i = 0; i < size; ++i) Bytes[offset + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
  }
  void PadTo(std::size_t size) { Bytes.resize(size, '\0'); }
  std::size_t Size() const { return Bytes.size(); }
  std::string Bytes;
};

std::size_t Align(std::size_t value, std::size_t alignment) { return (value + alignment - 1) / alignment * alignment; }

// VS_VERSIONINFO: header, the UTF-16 key with its terminator, padding to
// 32 bits, VS_FIXEDFILEINFO.
std::string VersionInfoBlock() {
  TImageWriter block;
  const std::string key = "VS_VERSION_INFO";
  for (std::size_t i = 0; i < key.size(); ++i) block.Put(6 + 2 * i, static_cast<unsigned char>(key[i]), 2);
  block.Put(6 + 2 * key.size(), 0, 2);
  const std::size_t fixed = Align(block.Size(), 4);
  const std::uint32_t fields[13] = {
      0xFEEF04BDu,                  // dwSignature
      0x00010000u,                  // dwStrucVersion
      ShellFolderLibraryVersionMS,  // dwFileVersionMS
      ShellFolderLibraryVersionLS,  // dwFileVersionLS
      ShellFolderLibraryVersionMS,  // dwProductVersionMS
      ShellFolderLibraryVersionLS,  // dwProductVersionLS
      0x3F,                         // dwFileFlagsMask
      0,                            // dwFileFlags
      0x40004,                      // dwFileOS: VOS_NT_WINDOWS32
      2,                            // dwFileType: VFT_DLL
      0,                            // dwFileSubtype
      0,                            // dwFileDateMS
      0,                            // dwFileDateLS
  };
  for (std::size_t i = 0; i < 13; ++i) block.Put(fixed + 4 * i, fields[i], 4);
  block.Put(0, block.Size(), 2);  // wLength
  block.Put(2, 52, 2);            // wValueLength
  block.Put(4, 0, 2);             // wType: binary
  return block.Bytes;
}

}  // namespace

std::string ShellFolderLibraryImage() {
  const std::string versionInfo = VersionInfoBlock();
  const std::uint32_t sectionSize = ResourceTreeSize + static_cast<std::uint32_t>(versionInfo.size());
  const std::uint32_t rawSize = static_cast<std::uint32_t>(Align(sectionSize, FileAlignment));
  TImageWriter image;

  image.Put(0, 0x5A4D, 2);  // "MZ"
  image.Put(0x3C, PeHeaderOffset, 4);
  image.Put(PeHeaderOffset, 0x00004550, 4);  // "PE\0\0"

  const std::size_t coff = PeHeaderOffset + 4;
  image.Put(coff, 0x14C, 2);  // i386
  image.Put(coff + 2, 1, 2);  // one section
  image.Put(coff + 16, OptionalHeaderSize, 2);
  image.Put(coff + 18, 0x2102, 2);  // executable image, 32-bit machine, DLL

  const std::size_t optional = coff + 20;
  image.Put(optional, 0x10B, 2);  // PE32
  image.Put(optional + 8, rawSize, 4);  // SizeOfInitializedData
  image.Put(optional + 28, 0x10000000, 4);  // ImageBase
  image.Put(optional + 32, SectionAlignment, 4);
  image.Put(optional + 36, FileAlignment, 4);
  image.Put(optional + 40, 4, 2);  // operating system 4.0
  image.Put(optional + 48, 4, 2);  // subsystem 4.0
  image.Put(optional + 56, Align(ResourceRva + sectionSize, SectionAlignment), 4);  // SizeOfImage
  image.Put(optional + 60, FileAlignment, 4);  // SizeOfHeaders
  image.Put(optional + 68, 2, 2);  // Windows GUI
  image.Put(optional + 72, 0x100000, 4);  // stack reserve
  image.Put(optional + 76, 0x1000, 4);    // stack commit
  image.Put(optional + 80, 0x100000, 4);  // heap reserve
  image.Put(optional + 84, 0x1000, 4);    // heap commit
  image.Put(optional + 92, 16, 4);  // NumberOfRvaAndSizes
  const std::size_t resourceDirectory = optional + 96 + 2 * 8;
  image.Put(resourceDirectory, ResourceRva, 4);
  image.Put(resourceDirectory + 4, sectionSize, 4);

  const std::size_t section = optional + OptionalHeaderSize;
  const std::string sectionName = ".rsrc";
  for (std::size_t i = 0; i < sectionName.size(); ++i)
    image.Put(section + i, static_cast<unsigned char>(sectionName[i]), 1);
  image.Put(section + 8, sectionSize, 4);   // VirtualSize
  image.Put(section + 12, ResourceRva, 4);
  image.Put(section + 16, rawSize, 4);
  image.Put(section + 20, FileAlignment, 4);  // PointerToRawData
  image.Put(section + 36, 0x40000040, 4);     // initialised data, readable
  image.PadTo(FileAlignment);

  // The resource tree: each directory has one ID entry pointing at the next
  // level; the last level points at the data entry.
  const std::size_t tree = FileAlignment;
  const std::uint32_t levels[3][2] = {{16, 0x80000000u | 24}, {1, 0x80000000u | 48}, {0x409, 72}};
  for (std::size_t level = 0; level < 3; ++level) {
    const std::size_t directory = tree + 24 * level;
    image.Put(directory + 14, 1, 2);  // NumberOfIdEntries
    image.Put(directory + 16, levels[level][0], 4);
    image.Put(directory + 20, levels[level][1], 4);
  }
  image.Put(tree + 72, ResourceRva + ResourceTreeSize, 4);  // data RVA
  image.Put(tree + 76, versionInfo.size(), 4);
  image.PadTo(tree + ResourceTreeSize);
  image.Bytes += versionInfo;
  image.PadTo(FileAlignment + rawSize);
  return image.Bytes;
}

}  // namespace startup
