// The fixed marks of a package that the engine reads and the builder writes:
// the identification in front of the setup data, the header of a slice file,
// the marker in front of each chunk, the names of slice files, and our offset
// table, the trailer by which a single package file says where its setup data
// and file data begin, so that it can be read without a loader.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "win/Types.h"

namespace package {

// The engine's version, which is the version of the setup data it reads.
inline constexpr std::string_view SetupVersion = "4.0.11";

// The 64 bytes at SetupDataOffset: this text padded with zero bytes.
inline constexpr std::string_view SetupDataIDText = "Corvantile Setup Data (4.0.11)";
static_assert(SetupDataIDText.find(SetupVersion) != std::string_view::npos);
inline constexpr std::size_t SetupDataIDSize = 64;
std::array<char, SetupDataIDSize> SetupDataID();

// A slice file starts with SliceFileID and its own size (32 bits); the
// chunk data follows.
inline constexpr std::string_view SliceFileID{"idska32\x1A", 8};
inline constexpr std::size_t SliceHeaderSize = 12;

// In front of the compressed stream of every chunk.
inline constexpr std::string_view ChunkMarker{"zlb\x1A", 4};

// The disk that slice number `slice` (from 0) is on, from 1.
std::int32_t SliceDiskNumber(std::int32_t slice, std::int32_t diskSliceCount);
// "<base>-<disk>.bin" with one slice per disk, else "<base>-<disk><letter>.bin"
// (letter "a" for the first slice of a disk).
std::string SliceFileName(std::string_view sliceBaseName, std::int32_t slice, std::int32_t diskSliceCount);

// Our offset table: the last OffsetTableSize bytes of a single package file.
//
//   0  16  OffsetTableID
//  16   4  SetupDataOffset
//  20   4  FileDataOffset (0: the file data is in slice files)
//  24   4  CRC-32 of bytes 0 to 23
//
// Both offsets lie before the table. The setup data still has to carry its
// identification at SetupDataOffset; the table only says where to look.
inline constexpr std::string_view OffsetTableID{"cvsetup-offsets\x1A", 16};
inline constexpr std::size_t OffsetTableSize = 28;

struct TPackageOffsets {
  win::DWORD SetupDataOffset = 0;
  win::DWORD FileDataOffset = 0;
  friend bool operator==(const TPackageOffsets&, const TPackageOffsets&) = default;
};

std::string MakeOffsetTable(const TPackageOffsets& offsets);
// The offsets of the table that ends a file of fileSize bytes; nullopt when
// trailer (the file's last OffsetTableSize bytes) is no sound table.
std::optional<TPackageOffsets> DecodeOffsetTable(std::string_view trailer, win::ULONGLONG fileSize);
// The table at the end of an open file (opened with win::CreateFile); the
// file position is left anywhere. Raises EInOutError when the file cannot be
// read.
std::optional<TPackageOffsets> ReadOffsetTable(win::HANDLE file);

}  // namespace package
