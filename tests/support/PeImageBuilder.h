// Minimal PE images with a resource section, made byte by byte, so that
// tests of version resources need no binaries from elsewhere. Header-only:
// the win tests use it without the support library.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace cvtest {

inline void PutLittleEndian(std::string& bytes, std::size_t offset, std::uint64_t value, int size) {
  if (bytes.size() < offset + size) bytes.resize(offset + size, '\0');
  for (int i = 0; i < size; ++i) bytes[offset + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

// A VS_VERSIONINFO block in the 32-bit form: the header, the UTF-16 key
// "VS_VERSION_INFO", and VS_FIXEDFILEINFO with the given file version.
inline std::string MakeVersionInfoBlock(std::uint32_t fileVersionMS, std::uint32_t fileVersionLS,
                                        std::uint32_t signature = 0xFEEF04BDu) {
  std::string block;
  constexpr std::string_view key = "VS_VERSION_INFO";
  for (std::size_t i = 0; i < key.size(); ++i) PutLittleEndian(block, 6 + 2 * i, key[i], 2);
  PutLittleEndian(block, 6 + 2 * key.size(), 0, 2);
  const std::uint32_t fields[13] = {signature,     0x00010000u,   fileVersionMS, fileVersionLS, fileVersionMS,
                                    fileVersionLS, 0x3F,          0,             0x40004,       1,
                                    0,             0,             0};
  for (int i = 0; i < 13; ++i) PutLittleEndian(block, 40 + 4 * i, fields[i], 4);
  PutLittleEndian(block, 0, block.size(), 2);
  PutLittleEndian(block, 2, 52, 2);
  PutLittleEndian(block, 4, 0, 2);
  return block;
}

struct PeImageSpec {
  bool Pe32Plus = false;
  std::uint32_t ResourceType = 16;  // RT_VERSION
  std::string ResourceData;         // empty: no resource directory at all
};

// Layout: DOS header with e_lfanew 0x40, PE header, optional header, one
// section ".rsrc" at virtual address 0x1000 and file offset 0x200, holding a
// three-level resource tree (type, name 1, language 0x409) and the data.
inline std::string MakePeImage(const PeImageSpec& spec) {
  constexpr std::uint32_t SectionRva = 0x1000, SectionOffset = 0x200;
  std::string image;
  PutLittleEndian(image, 0, 0x5A4D, 2);
  PutLittleEndian(image, 0x3C, 0x40, 4);
  PutLittleEndian(image, 0x40, 0x00004550, 4);
  const std::size_t coff = 0x44;
  const std::size_t optionalSize = spec.Pe32Plus ? 240 : 224;
  PutLittleEndian(image, coff, spec.Pe32Plus ? 0x8664 : 0x14C, 2);
  PutLittleEndian(image, coff + 2, 1, 2);
  PutLittleEndian(image, coff + 16, optionalSize, 2);
  PutLittleEndian(image, coff + 18, 0x2102, 2);
  const std::size_t optional = coff + 20;
  PutLittleEndian(image, optional, spec.Pe32Plus ? 0x20B : 0x10B, 2);
  const std::size_t countField = spec.Pe32Plus ? 108 : 92;
  PutLittleEndian(image, optional + countField, 16, 4);

  std::string section;
  if (!spec.ResourceData.empty()) {
    // Each directory has one ID entry; the data follows the data entry.
    PutLittleEndian(section, 14, 1, 2);
    PutLittleEndian(section, 16, spec.ResourceType, 4);
    PutLittleEndian(section, 20, 0x80000000u | 24, 4);
    PutLittleEndian(section, 24 + 14, 1, 2);
    PutLittleEndian(section, 24 + 16, 1, 4);
    PutLittleEndian(section, 24 + 20, 0x80000000u | 48, 4);
    PutLittleEndian(section, 48 + 14, 1, 2);
    PutLittleEndian(section, 48 + 16, 0x409, 4);
    PutLittleEndian(section, 48 + 20, 72, 4);
    PutLittleEndian(section, 72, SectionRva + 88, 4);
    PutLittleEndian(section, 76, spec.ResourceData.size(), 4);
    section.resize(88);
    section += spec.ResourceData;
    section.resize((section.size() + 0x1FF) & ~std::size_t{0x1FF}, '\0');
    const std::size_t directories = optional + (spec.Pe32Plus ? 112 : 96);
    PutLittleEndian(image, directories + 2 * 8, SectionRva, 4);
    PutLittleEndian(image, directories + 2 * 8 + 4, 88 + spec.ResourceData.size(), 4);
  }

  const std::size_t header = optional + optionalSize;
  image.resize(header, '\0');
  image += std::string(".rsrc\0\0\0", 8);
  PutLittleEndian(image, header + 8, section.size(), 4);
  PutLittleEndian(image, header + 12, SectionRva, 4);
  PutLittleEndian(image, header + 16, section.size(), 4);
  PutLittleEndian(image, header + 20, SectionOffset, 4);
  image.resize(SectionOffset, '\0');
  return image + section;
}

}  // namespace cvtest
