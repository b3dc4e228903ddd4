// Slice names and the offset table. The table is only trusted when its ID
// and CRC match and both offsets point into the file before it: a file that
// merely ends in similar bytes is read as having no table.
#include "package/PackageLayout.h"

#include <stdexcept>

#include "package/Crc32.h"
#include "package/InOutError.h"
#include "win/Api.h"

namespace package {

namespace {

// Builds slice file names and writes and reads the offset table at the end of a package file.
// MakeOffsetTable appends the ID, both offsets and a CRC of those 24 bytes, with numbers stored
// low byte first. ReadOffsetTable fetches the last 28 bytes and hands them to DecodeOffsetTable
// with the file size. A failing file call raises an error, while content that does not fit gives
// nullopt.
void AppendLittleEndian32(std::string& out, win::DWORD value) {
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<char>((value >> shift) & 0xFF));
}

win::DWORD LittleEndian32(std::string_view bytes, std::size_t offset) {
  win::DWORD value = 0;
  for (int i = 0; i < 4; ++i) value |= static_cast<win::DWORD>(static_cast<win::BYTE>(bytes[offset + i])) << (8 * i);
  return value;
}

constexpr std::size_t CheckedSize = OffsetTableSize - 4;

}  // namespace

std::array<char, SetupDataIDSize> SetupDataID() {
  std::array<char, SetupDataIDSize> id{};
  // The array starts zeroed and copy adds no terminator, so the bytes after the text are the
  // padding.
  SetupDataIDText.copy(id.data(), SetupDataIDText.size());
  return id;
}

std::int32_t SliceDiskNumber(std::int32_t slice, std::int32_t diskSliceCount) {
  if (slice < 0 || diskSliceCount < 1) throw std::invalid_argument("slice numbers and slices per disk out of range");
  return slice / diskSliceCount + 1;
}

std::string SliceFileName(std::string_view sliceBaseName, std::int32_t slice, std::int32_t diskSliceCount) {
  std::string name(sliceBaseName);
  name += '-';
  name += std::to_string(SliceDiskNumber(slice, diskSliceCount));
  // With two slices per disk, slice 5 is on disk 5 / 2 + 1 = 3 and gets letter 'a' + 1, so the
  // name ends in "-3b.bin".
  if (diskSliceCount > 1) name += static_cast<char>('a' + slice % diskSliceCount);
  return name + ".bin";
}

std::string MakeOffsetTable(const TPackageOffsets& offsets) {
  std::string table(OffsetTableID);
  AppendLittleEndian32(table, offsets.SetupDataOffset);
  AppendLittleEndian32(table, offsets.FileDataOffset);
  AppendLittleEndian32(table, GetCRC32(table.data(), table.size()));
  return table;
}

std::optional<TPackageOffsets> DecodeOffsetTable(std::string_view trailer, win::ULONGLONG fileSize) {
  if (trailer.size() != OffsetTableSize || fileSize < OffsetTableSize) return std::nullopt;
  if (trailer.substr(0, OffsetTableID.size()) != OffsetTableID) return std::nullopt;
  if (GetCRC32(trailer.data(), CheckedSize) != LittleEndian32(trailer, CheckedSize)) return std::nullopt;
  TPackageOffsets offsets{LittleEndian32(trailer, 16), LittleEndian32(trailer, 20)};
  const win::ULONGLONG tableStart = fileSize - OffsetTableSize;
  // The sum is made in 64 bits: in 32 bits an offset of 0xFFFFFFFF plus 64 would wrap to 63 and
  // pass. The whole identification has to fit before the table.
  if (offsets.SetupDataOffset + win::ULONGLONG{SetupDataIDSize} > tableStart) return std::nullopt;
  if (offsets.FileDataOffset > tableStart) return std::nullopt;
  return offsets;
}

std::optional<TPackageOffsets> ReadOffsetTable(win::HANDLE file) {
  win::LONGLONG size = 0;
  if (!win::GetFileSizeEx(file, &size)) RaiseLastInOutError();
  // Tested before seeking, since a shorter file would give a negative position.
  if (size < static_cast<win::LONGLONG>(OffsetTableSize)) return std::nullopt;
  if (!win::SetFilePointerEx(file, size - static_cast<win::LONGLONG>(OffsetTableSize), nullptr, win::FILE_BEGIN))
    RaiseLastInOutError();
  std::string trailer(OffsetTableSize, '\0');
  win::DWORD read = 0;
  if (!win::ReadFile(file, trailer.data(), static_cast<win::DWORD>(trailer.size()), &read)) RaiseLastInOutError();
  if (read != trailer.size()) return std::nullopt;
  return DecodeOffsetTable(trailer, static_cast<win::ULONGLONG>(size));
}

}  // namespace package
