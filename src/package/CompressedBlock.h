// The compressed blocks that hold the setup data: a 9-byte header (the CRC-32
// of the next 5 bytes, the stored size, a compressed flag) and the payload,
// stored or as one zlib stream, cut into 4096-byte chunks that each carry a
// CRC-32 in front. The reader turns a block back into a byte stream; every
// inconsistency is EZlibDataError "zlib: Compressed data is corrupted", found
// before any byte of a damaged chunk is handed out.
#pragma once

#include <array>

#include "package/InflateStream.h"
#include "win/Types.h"

namespace package {

constexpr win::DWORD BlockHeaderSize = 9;
constexpr win::DWORD BlockChunkSize = 4096;

// One open block. About 8 KB with its two buffers: reading allocates nothing.
// It ends its inflate state when it goes, so it is safe to drop after an
// exception without EndBlockRead.
struct TCompressedBlockReader {
  TCompressedBlockReader() = default;
  TCompressedBlockReader(const TCompressedBlockReader&) = delete;
  TCompressedBlockReader& operator=(const TCompressedBlockReader&) = delete;

  win::HANDLE File = 0;
  win::LONGLONG StartPos = 0;    // of the block header
  win::DWORD InBytesLeft = 0;    // of the block, not yet read from the file
  std::array<win::BYTE, BlockChunkSize> InBuffer{};   // the current chunk
  std::array<win::BYTE, BlockChunkSize> OutBuffer{};  // payload not yet handed out
  win::DWORD OutPos = 0;         // bytes of OutBuffer already handed out
  // Input is InBuffer and output OutBuffer, also for a stored block.
  TInflateStream Stream;
  bool Compressed = false;
  bool EndOfStream = false;
  bool Failed = false;  // opening or a read raised; the block gives no more data
};

// The file (opened with win::CreateFile for reading) must be positioned at a
// block header. Checks and reads the header and prepares the payload.
void InitBlockRead(win::HANDLE file, TCompressedBlockReader& reader);
// Delivers exactly count bytes of the payload or raises.
void ReadBlockData(TCompressedBlockReader& reader, void* buffer, win::DWORD count);
// Ends the block and positions the file directly after it, however much of
// it was read.
void EndBlockRead(TCompressedBlockReader& reader);

}  // namespace package
