/*
 * Builds compressed blocks and takes them apart again with a small parser that knows the layout
 * alone. A block starts with a nine-byte header: the CRC of the five bytes after it, the stored
 * size and a compression flag. Chunks of up to 4096 data bytes follow, each behind its own CRC.
 * The tests compare the chunk sizes and the joined data with the payload, inflating the data first
 * when it is a zlib stream.
 */
#include "packbuild/CompressedBlockWriter.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using packbuild::TBlockCompression;

// Goes from the last byte to the first, so the first ends up lowest: 01 02 00 00 gives 0x0201. The
// cast keeps bytes above 0x7F from being sign-extended.
std::uint32_t LittleEndian32(const std::string& bytes, std::size_t offset) {
  std::uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = value << 8 | static_cast<unsigned char>(bytes[offset + i]);
  return value;
}

std::uint32_t Crc(const std::string& bytes, std::size_t offset, std::size_t size) {
  return static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(bytes.data() + offset), size));
}

// What Parse found: the flag, the data size of each chunk without its CRC, and the chunk data
// joined in order.
struct TParsedBlock {
  bool Compressed = false;
  std::vector<std::size_t> ChunkSizes;
  std::string StoredData;
};

// Reads a block back by the layout alone, checking every CRC on the way.
TParsedBlock Parse(const std::string& block) {
  TParsedBlock parsed;
  EXPECT_GE(block.size(), 9u);
  EXPECT_EQ(LittleEndian32(block, 0), Crc(block, 4, 5));
  // The stored size counts the chunk CRCs too: 10000 stored bytes make three chunks, so the field
  // holds 10012 and the block has 10021 bytes.
  EXPECT_EQ(LittleEndian32(block, 4), block.size() - 9);
  EXPECT_TRUE(block[8] == 0 || block[8] == 1);
  parsed.Compressed = block[8] != 0;
  for (std::size_t offset = 9; offset < block.size();) {
    // The last chunk has no length of its own and takes what is left. For 4097 stored bytes the
    // second chunk starts at 4109 of 4114, which leaves 1 byte after its CRC.
    std::size_t size = std::min<std::size_t>(4096, block.size() - offset - 4);
    EXPECT_EQ(LittleEndian32(block, offset), Crc(block, offset + 4, size)) << "chunk at " << offset;
    parsed.ChunkSizes.push_back(size);
    parsed.StoredData += block.substr(offset + 4, size);
    offset += 4 + size;
  }
  return parsed;
}

std::string Inflate(const std::string& stream, std::size_t size) {
  // The buffer has exactly the expected size, so a stream that holds more makes uncompress fail.
  std::string data(size, '\0');
  uLongf length = size;
  EXPECT_EQ(uncompress(reinterpret_cast<Bytef*>(data.data()), &length,
                       reinterpret_cast<const Bytef*>(stream.data()), stream.size()),
            Z_OK);
  EXPECT_EQ(length, size);
  return data;
}

std::string Payload(std::size_t size) {
  std::string payload(size, '\0');
  // i * 7 alone would repeat every 256 bytes. The second term shifts the pattern, so byte 256 is 1
  // where byte 0 is 0, and swapped chunks would show.
  for (std::size_t i = 0; i < size; ++i) payload[i] = static_cast<char>(i * 7 + i / 251);
  return payload;
}

TEST(CompressedBlockWriter, CutsAStoredPayloadIntoFullChunksAndOneShorterLast) {
  struct Case {
    std::size_t Size;
    std::vector<std::size_t> Chunks;
  };
  // An exact 4096 bytes must not be followed by an empty chunk, and no data means no chunk at all.
  const Case cases[] = {
      {0, {}}, {1, {1}}, {4095, {4095}}, {4096, {4096}}, {4097, {4096, 1}}, {10000, {4096, 4096, 1808}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Size);
    const std::string payload = Payload(c.Size);
    TParsedBlock parsed = Parse(packbuild::MakeCompressedBlock(payload, TBlockCompression::Stored));
    EXPECT_FALSE(parsed.Compressed);
    EXPECT_EQ(parsed.ChunkSizes, c.Chunks);
    EXPECT_EQ(parsed.StoredData, payload);
  }
}

TEST(CompressedBlockWriter, StoresOneZlibStreamInChunksEvenForNoData) {
  for (std::size_t size : {0, 1, 4096, 10000, 100000}) {
    SCOPED_TRACE(size);
    const std::string payload = Payload(size);
    TParsedBlock parsed = Parse(packbuild::MakeCompressedBlock(payload, TBlockCompression::Zlib));
    EXPECT_TRUE(parsed.Compressed);
    // Even an empty payload becomes a zlib stream with a header and a checksum. The check has to
    // stop the test here because back() below needs an element.
    ASSERT_FALSE(parsed.ChunkSizes.empty());
    for (std::size_t i = 0; i + 1 < parsed.ChunkSizes.size(); ++i) EXPECT_EQ(parsed.ChunkSizes[i], 4096u);
    EXPECT_GT(parsed.ChunkSizes.back(), 0u);
    EXPECT_EQ(Inflate(parsed.StoredData, size), payload);
  }
}

TEST(CompressedBlockWriter, FramesGivenStoredDataWithTheGivenFlag) {
  // The text is no zlib stream, which shows that framing takes the data as it is and the flag from
  // its argument.
  const std::string block = packbuild::FrameCompressedBlock("not really zlib", true);
  TParsedBlock parsed = Parse(block);
  EXPECT_TRUE(parsed.Compressed);
  EXPECT_EQ(parsed.StoredData, "not really zlib");
}

}  // namespace
