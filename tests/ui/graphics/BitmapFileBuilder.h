// Builds small BMP files byte by byte for the reader's tests: the headers
// are written field by field, so a test can damage exactly one of them.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace cvtest {

struct BitmapFileSpec {
  int Width = 1;
  int Height = 1;  // negative: top-down
  int BitCount = 24;
  bool CoreHeader = false;
  std::vector<std::uint32_t> Palette;  // 0x00RRGGBB
  std::uint32_t ColorsUsed = 0;        // written as is in an info header
  // Pixel rows as stored (first row = bottom row of a bottom-up file), padding included.
  std::vector<std::vector<std::uint8_t>> Rows;
};

inline void PutLittleEndian(std::vector<std::uint8_t>& bytes, std::uint32_t value, int size) {
  for (int i = 0; i < size; ++i) bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// Offsets of fields in a file with an info header.
constexpr std::size_t BitsOffsetField = 10;
constexpr std::size_t HeaderSizeField = 14;
constexpr std::size_t WidthField = 18;
constexpr std::size_t HeightField = 22;
constexpr std::size_t PlanesField = 26;
constexpr std::size_t BitCountField = 28;
constexpr std::size_t CompressionField = 30;
constexpr std::size_t ColorsUsedField = 46;

inline void Poke(std::vector<std::uint8_t>& bytes, std::size_t offset, std::uint32_t value, int size) {
  for (int i = 0; i < size; ++i) bytes[offset + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
}

inline std::vector<std::uint8_t> MakeBitmapFile(const BitmapFileSpec& spec) {
  std::uint32_t headerSize = spec.CoreHeader ? 12 : 40;
  std::uint32_t paletteSize = static_cast<std::uint32_t>(spec.Palette.size()) * (spec.CoreHeader ? 3 : 4);
  std::uint32_t bitsOffset = 14 + headerSize + paletteSize;
  std::size_t pixelBytes = 0;
  for (const auto& row : spec.Rows) pixelBytes += row.size();
  std::vector<std::uint8_t> bytes{'B', 'M'};
  PutLittleEndian(bytes, static_cast<std::uint32_t>(bitsOffset + pixelBytes), 4);
  PutLittleEndian(bytes, 0, 4);
  PutLittleEndian(bytes, bitsOffset, 4);
  PutLittleEndian(bytes, headerSize, 4);
  if (spec.CoreHeader) {
    PutLittleEndian(bytes, static_cast<std::uint32_t>(spec.Width), 2);
    PutLittleEndian(bytes, static_cast<std::uint32_t>(spec.Height), 2);
  } else {
    PutLittleEndian(bytes, static_cast<std::uint32_t>(spec.Width), 4);
    PutLittleEndian(bytes, static_cast<std::uint32_t>(spec.Height), 4);
  }
  PutLittleEndian(bytes, 1, 2);
  PutLittleEndian(bytes, static_cast<std::uint32_t>(spec.BitCount), 2);
  if (!spec.CoreHeader) {
    PutLittleEndian(bytes, 0, 4);  // BI_RGB
    PutLittleEndian(bytes, static_cast<std::uint32_t>(pixelBytes), 4);
    PutLittleEndian(bytes, 2835, 4);
    PutLittleEndian(bytes, 2835, 4);
    PutLittleEndian(bytes, spec.ColorsUsed, 4);
    PutLittleEndian(bytes, 0, 4);
  }
  for (std::uint32_t rgb : spec.Palette) {
    bytes.push_back(static_cast<std::uint8_t>(rgb));
    bytes.push_back(static_cast<std::uint8_t>(rgb >> 8));
    bytes.push_back(static_cast<std::uint8_t>(rgb >> 16));
    if (!spec.CoreHeader) bytes.push_back(0);
  }
  for (const auto& row : spec.Rows) bytes.insert(bytes.end(), row.begin(), row.end());
  return bytes;
}

}  // namespace cvtest
