// The block writer. It uses the engine's own CRC routine, so that writer and
// reader cannot disagree on it.
#include "packbuild/CompressedBlockWriter.h"

#include <cstdint>
#include <stdexcept>

#include "package/CompressedBlock.h"
#include "package/Crc32.h"
#include "packbuild/FileDataCompressors.h"

namespace packbuild {

namespace {

// Packs data into a block that a reader can check piece by piece. A block starts with a CRC over
// the next five bytes, which are the stored size and the compression flag; then come the chunks,
// each behind its own CRC. MakeCompressedBlock compresses the payload if asked and leaves the
// layout to FrameCompressedBlock.
constexpr std::size_t ChunkCRCSize = 4;

void AppendLittleEndian32(std::string& out, std::uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<char>((value >> shift) & 0xFF));
}

}  // namespace

std::string MakeCompressedBlock(std::string_view payload, TBlockCompression compression) {
  if (compression == TBlockCompression::Stored) return FrameCompressedBlock(payload, false);
  return FrameCompressedBlock(ZlibCompress(payload), true);
}

std::string FrameCompressedBlock(std::string_view storedData, bool compressed) {
  constexpr std::size_t chunkSize = package::BlockChunkSize;
  std::size_t chunks = (storedData.size() + chunkSize - 1) / chunkSize;
  // The size counts the chunk CRCs but not the header. If chunkSize were 4096, 10000 bytes would
  // make 3 chunks and a size of 10012. The 64-bit sum lets the limit be tested before the value is
  // narrowed.
  std::uint64_t storedSize = storedData.size() + std::uint64_t{chunks} * ChunkCRCSize;
  if (storedSize > UINT32_MAX) throw std::length_error("A compressed block cannot hold more than 4 GB");

  std::string block;
  block.reserve(package::BlockHeaderSize + storedSize);
  std::string sizeAndFlag;
  AppendLittleEndian32(sizeAndFlag, static_cast<std::uint32_t>(storedSize));
  sizeAndFlag.push_back(compressed ? 1 : 0);
  AppendLittleEndian32(block, package::GetCRC32(sizeAndFlag.data(), sizeAndFlag.size()));
  block += sizeAndFlag;
  for (std::size_t offset = 0; offset < storedData.size(); offset += chunkSize) {
    std::string_view chunk = storedData.substr(offset, chunkSize);
    AppendLittleEndian32(block, package::GetCRC32(chunk.data(), chunk.size()));
    block += chunk;
  }
  return block;
}

}  // namespace packbuild
