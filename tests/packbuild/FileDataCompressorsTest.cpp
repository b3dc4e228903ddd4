/*
 * Compresses generated data with the zlib and bzip2 compressors and unpacks it with the libraries'
 * own one-call functions. Each size is combined with several levels or block sizes, from no data
 * to more than a megabyte. A round trip must give back the same bytes, and settings outside the
 * libraries' ranges must throw.
 */
#include "packbuild/FileDataCompressors.h"

#include <bzlib.h>
#include <gtest/gtest.h>
#include <zlib.h>

#include <random>
#include <string>

namespace {

// The generator is seeded anew on each call, so a size gives the same data every time. Repetitive
// text compresses well, and the odd raw byte, about one in eight entries, breaks the pattern.
std::string Data(std::size_t size) {
  std::mt19937 generator(5);
  std::string data;
  while (data.size() < size) {
    data += "entry " + std::to_string(generator() % 1000) + ";";
    if (generator() % 8 == 0) data.push_back(static_cast<char>(generator() & 0xFF));
  }
  return data.substr(0, size);
}

// The standard one-call decoders, not the engine's: the streams must be plain.
std::string ZlibUncompress(const std::string& stream, std::size_t size) {
  // One byte more than expected, so a stream that yields one byte too many shows up as a longer
  // result. It also keeps the buffer non-empty for size 0.
  std::string data(size + 1, '\0');
  uLongf length = data.size();
  EXPECT_EQ(uncompress(reinterpret_cast<Bytef*>(data.data()), &length,
                       reinterpret_cast<const Bytef*>(stream.data()), stream.size()),
            Z_OK);
  data.resize(length);
  return data;
}

// The stream is taken by value because the bzip2 function wants a pointer to non-const input.
std::string Bzip2Uncompress(std::string stream, std::size_t size) {
  std::string data(size + 1, '\0');
  unsigned length = static_cast<unsigned>(data.size());
  EXPECT_EQ(BZ2_bzBuffToBuffDecompress(data.data(), &length, stream.data(), static_cast<unsigned>(stream.size()), 0, 0),
            BZ_OK);
  data.resize(length);
  return data;
}

// Large enough to span several of the compressors' internal pieces.
const std::size_t Sizes[] = {0, 1, 65536, (1 << 20) + 65536};

TEST(FileDataCompressors, ZlibMakesOnePlainZlibStream) {
  for (std::size_t size : Sizes) {
    // Level 0 stores without compressing but must still give a valid zlib stream.
    for (int level : {0, 1, 9}) {
      SCOPED_TRACE(std::to_string(size) + " bytes, level " + std::to_string(level));
      const std::string data = Data(size);
      const std::string stream = packbuild::ZlibCompress(data, level);
      EXPECT_EQ(ZlibUncompress(stream, size), data);
    }
  }
}

TEST(FileDataCompressors, Bzip2MakesOnePlainBzip2StreamWithTheBlockSize) {
  for (std::size_t size : Sizes) {
    for (int blockSize : {1, 9}) {
      SCOPED_TRACE(std::to_string(size) + " bytes, block size " + std::to_string(blockSize));
      const std::string data = Data(size);
      const std::string stream = packbuild::Bzip2Compress(data, blockSize);
      // A bzip2 stream names its block size in its fourth byte, such as "BZh9". The largest size
      // exceeds the 900000 bytes of a level 9 block, so it needs more than one.
      EXPECT_EQ(stream.substr(0, 4), "BZh" + std::to_string(blockSize));
      EXPECT_EQ(Bzip2Uncompress(stream, size), data);
    }
  }
}

TEST(FileDataCompressors, RejectSettingsTheLibrariesDoNotHave) {
  // zlib levels end at 9, and bzip2 block sizes start at 1.
  EXPECT_THROW(packbuild::ZlibCompress("x", 10), std::invalid_argument);
  EXPECT_THROW(packbuild::Bzip2Compress("x", 0), std::invalid_argument);
}

}  // namespace
