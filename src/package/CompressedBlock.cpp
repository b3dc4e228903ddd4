// The block reader. The block's length is checked against the file before
// anything is read, each chunk's CRC before its bytes go to zlib, and a
// payload or zlib stream that ends before a request is satisfied is damage,
// like any other inconsistency.
#include "package/CompressedBlock.h"

#include <algorithm>
#include <cstring>

#include "package/Crc32.h"
#include "package/InOutError.h"
#include "package/ZlibErrors.h"
#include "win/Api.h"

namespace package {

namespace {

constexpr win::DWORD ChunkCRCSize = 4;

[[noreturn]] void Corrupted() { RaiseDataError("zlib"); }

win::DWORD LittleEndian32(const win::BYTE* bytes) {
  return static_cast<win::DWORD>(bytes[0]) | static_cast<win::DWORD>(bytes[1]) << 8 |
         static_cast<win::DWORD>(bytes[2]) << 16 | static_cast<win::DWORD>(bytes[3]) << 24;
}

win::LONGLONG Combine(win::DWORD low, win::LONG high) {
  return static_cast<win::LONGLONG>(static_cast<win::ULONGLONG>(static_cast<win::DWORD>(high)) << 32 | low);
}

win::LONGLONG FilePosition(win::HANDLE file) {
  win::LONG high = 0;
  win::DWORD low = win::SetFilePointer(file, 0, &high, win::FILE_CURRENT);
  if (low == win::INVALID_SET_FILE_POINTER && win::GetLastError() != win::ERROR_SUCCESS) RaiseLastInOutError();
  return Combine(low, high);
}

win::LONGLONG FileSize(win::HANDLE file) {
  win::DWORD high = 0;
  win::DWORD low = win::GetFileSize(file, &high);
  if (low == 0xFFFFFFFFu && win::GetLastError() != win::ERROR_SUCCESS) RaiseLastInOutError();
  return Combine(low, static_cast<win::LONG>(high));
}

void SkipForward(win::HANDLE file, win::DWORD distance) {
  win::LONG high = 0;
  win::DWORD low = win::SetFilePointer(file, static_cast<win::LONG>(distance), &high, win::FILE_CURRENT);
  if (low == win::INVALID_SET_FILE_POINTER && win::GetLastError() != win::ERROR_SUCCESS) RaiseLastInOutError();
}

// The file was long enough when the block was opened; fewer bytes now means
// it lost its end.
void ReadExactly(win::HANDLE file, void* buffer, win::DWORD count) {
  win::DWORD read = 0;
  if (!win::ReadFile(file, buffer, count, &read)) RaiseLastInOutError();
  if (read != count) Corrupted();
}

void ReadChunk(TCompressedBlockReader& reader) {
  // A chunk is its CRC and at least one byte of data.
  if (reader.InBytesLeft <= ChunkCRCSize) Corrupted();
  win::BYTE crc[ChunkCRCSize];
  reader.InBytesLeft -= ChunkCRCSize;
  ReadExactly(reader.File, crc, ChunkCRCSize);
  win::DWORD size = std::min(reader.InBytesLeft, BlockChunkSize);
  reader.InBytesLeft -= size;
  ReadExactly(reader.File, reader.InBuffer.data(), size);
  if (GetCRC32(reader.InBuffer.data(), size) != LittleEndian32(crc)) Corrupted();
  reader.Stream.Stream.next_in = reader.InBuffer.data();
  reader.Stream.Stream.avail_in = size;
}

// Moves decompressed (or stored) bytes into the free room of OutBuffer.
void FillOutBuffer(TCompressedBlockReader& reader) {
  if (reader.EndOfStream) Corrupted();
  z_stream& stream = reader.Stream.Stream;
  if (reader.Compressed) {
    if (reader.Stream.Inflate()) reader.EndOfStream = true;
    return;
  }
  if (stream.avail_in == 0) Corrupted();
  win::DWORD size = std::min(stream.avail_in, stream.avail_out);
  std::memcpy(stream.next_out, stream.next_in, size);
  stream.next_in += size;
  stream.avail_in -= size;
  stream.next_out += size;
  stream.avail_out -= size;
}

void RestartOutBuffer(TCompressedBlockReader& reader) {
  reader.OutPos = 0;
  reader.Stream.Stream.next_out = reader.OutBuffer.data();
  reader.Stream.Stream.avail_out = BlockChunkSize;
}

}  // namespace

void InitBlockRead(win::HANDLE file, TCompressedBlockReader& reader) {
  reader.Stream.End();
  reader.Stream.Stream = z_stream{};
  reader.File = file;
  reader.InBytesLeft = 0;
  reader.Compressed = false;
  reader.EndOfStream = false;
  reader.Failed = true;  // until the header has passed
  reader.StartPos = FilePosition(file);

  win::LONGLONG available = FileSize(file) - reader.StartPos;
  if (available < BlockHeaderSize) Corrupted();
  win::BYTE header[BlockHeaderSize];
  ReadExactly(file, header, BlockHeaderSize);
  if (GetCRC32(header + 4, 5) != LittleEndian32(header)) Corrupted();
  win::DWORD storedSize = LittleEndian32(header + 4);
  if (storedSize > available - BlockHeaderSize) Corrupted();

  reader.InBytesLeft = storedSize;
  reader.Compressed = header[8] != 0;
  if (reader.Compressed) reader.Stream.Init();
  reader.Stream.Stream.next_in = reader.InBuffer.data();
  reader.Stream.Stream.avail_in = 0;
  RestartOutBuffer(reader);
  reader.Failed = false;
}

void ReadBlockData(TCompressedBlockReader& reader, void* buffer, win::DWORD count) {
  // A read that raised left the reader in the middle of a chunk; going on
  // would skip data, so the block stays failed.
  if (reader.Failed) Corrupted();
  reader.Failed = true;
  z_stream& stream = reader.Stream.Stream;
  auto* out = static_cast<win::BYTE*>(buffer);
  while (count > 0) {
    if (stream.avail_in == 0 && reader.InBytesLeft > 0) ReadChunk(reader);
    if (stream.avail_out > 0 && BlockChunkSize - stream.avail_out - reader.OutPos < count) FillOutBuffer(reader);
    win::DWORD size = std::min(count, BlockChunkSize - stream.avail_out - reader.OutPos);
    std::memcpy(out, reader.OutBuffer.data() + reader.OutPos, size);
    reader.OutPos += size;
    out += size;
    count -= size;
    if (reader.OutPos == BlockChunkSize) RestartOutBuffer(reader);
  }
  reader.Failed = false;
}

void EndBlockRead(TCompressedBlockReader& reader) {
  reader.Stream.End();
  SkipForward(reader.File, reader.InBytesLeft);
  reader.InBytesLeft = 0;
}

}  // namespace package
