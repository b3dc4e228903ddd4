// Both libraries are driven through their streaming interfaces with a fixed
// output buffer that is handed to the sink whenever it fills.
#include "packbuild/ChunkCompressor.h"

#include <bzlib.h>
#include <zlib.h>

#include <algorithm>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

namespace packbuild {

namespace {

// Compresses chunk data with zlib or bzip2 and passes the result to a sink. MakeChunkCompressor
// checks the level and picks one of two classes that work alike: Write repeats a single library
// step until its input is used up, and Finish repeats it until the library reports the end of the
// stream. Each step starts with an empty OutBuffer and hands its output to Sink before returning.
// The library may hold data back until Finish, and the destructors only free its state, so a
// stream without Finish is incomplete.
constexpr std::size_t OutBufferSize = 1 << 16;
// Input is passed on in pieces that fit both libraries' 32-bit counts.
constexpr std::size_t MaxPieceSize = 1 << 30;

// The caller passes its library's out-of-memory code because the numbers differ: -4 in zlib, -3 in
// bzip2.
[[noreturn]] void Fail(const char* library, int code, int memoryErrorCode) {
  if (code == memoryErrorCode) throw std::bad_alloc();
  throw std::runtime_error(std::string(library) + " compression failed with code " + std::to_string(code));
}

class TZlibChunkCompressor final : public TChunkCompressor {
 public:
  TZlibChunkCompressor(int level, TSink sink) : Sink(std::move(sink)), OutBuffer(OutBufferSize) {
    const int code = deflateInit(&Stream, level);
    // A throw here means the destructor does not run, so deflateEnd is not called for a stream
    // that was never set up.
    if (code != Z_OK) Fail("zlib", code, Z_MEM_ERROR);
  }
  ~TZlibChunkCompressor() override { deflateEnd(&Stream); }

  void Write(const char* data, std::size_t size) override {
    while (size > 0) {
      // With a limit of 1 GiB, 2.5 GiB of input goes in as pieces of 1, 1 and 0.5 GiB. A size of 0
      // does nothing.
      const std::size_t piece = std::min(size, MaxPieceSize);
      Stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data));
      Stream.avail_in = static_cast<uInt>(piece);
      while (Stream.avail_in > 0) Deflate(Z_NO_FLUSH);
      data += piece;
      size -= piece;
    }
  }

  void Finish() override {
    // One step yields at most OutBufferSize bytes, so the rest of the stream can take several;
    // Z_OK means more is to come.
    while (Deflate(Z_FINISH) != Z_STREAM_END) {
    }
  }

 private:
  int Deflate(int flush) {
    Stream.next_out = reinterpret_cast<Bytef*>(OutBuffer.data());
    Stream.avail_out = static_cast<uInt>(OutBuffer.size());
    const int code = deflate(&Stream, flush);
    // Z_BUF_ERROR only says that this step could make no progress; the stream stays usable.
    if (code != Z_OK && code != Z_STREAM_END && code != Z_BUF_ERROR) Fail("zlib", code, Z_MEM_ERROR);
    const std::size_t produced = OutBuffer.size() - Stream.avail_out;
    if (produced > 0) Sink(OutBuffer.data(), produced);
    return code;
  }

  TSink Sink;
  std::vector<char> OutBuffer;
  // The zeroed fields select zlib's default allocator. zlib's state points back to this object, so
  // it must not move.
  z_stream Stream{};
};

class TBzip2ChunkCompressor final : public TChunkCompressor {
 public:
  TBzip2ChunkCompressor(int blockSize100k, TSink sink) : Sink(std::move(sink)), OutBuffer(OutBufferSize) {
    // The two zeros are no diagnostic output and the library's default work factor.
    const int code = BZ2_bzCompressInit(&Stream, blockSize100k, 0, 0);
    if (code != BZ_OK) Fail("bzip2", code, BZ_MEM_ERROR);
  }
  ~TBzip2ChunkCompressor() override { BZ2_bzCompressEnd(&Stream); }

  // bzip2 answers a BZ_RUN step that makes no progress with an error, so Compress may run here
  // only while input is left.
  void Write(const char* data, std::size_t size) override {
    while (size > 0) {
      const std::size_t piece = std::min(size, MaxPieceSize);
      Stream.next_in = const_cast<char*>(data);
      Stream.avail_in = static_cast<unsigned>(piece);
      while (Stream.avail_in > 0) Compress(BZ_RUN);
      data += piece;
      size -= piece;
    }
  }

  void Finish() override {
    while (Compress(BZ_FINISH) != BZ_STREAM_END) {
    }
  }

 private:
  int Compress(int action) {
    Stream.next_out = OutBuffer.data();
    Stream.avail_out = static_cast<unsigned>(OutBuffer.size());
    const int code = BZ2_bzCompress(&Stream, action);
    if (code != BZ_RUN_OK && code != BZ_FINISH_OK && code != BZ_STREAM_END) Fail("bzip2", code, BZ_MEM_ERROR);
    const std::size_t produced = OutBuffer.size() - Stream.avail_out;
    if (produced > 0) Sink(OutBuffer.data(), produced);
    return code;
  }

  TSink Sink;
  std::vector<char> OutBuffer;
  bz_stream Stream{};
};

}  // namespace

std::unique_ptr<TChunkCompressor> MakeChunkCompressor(TFileCompression compression, int level,
                                                      TChunkCompressor::TSink sink) {
  if (compression == TFileCompression::Zlib) {
    if (level < 0 || level > 9) throw std::invalid_argument("zlib compression levels are 0 to 9");
    return std::make_unique<TZlibChunkCompressor>(level, std::move(sink));
  }
  // Every compression other than Zlib arrives here. The level is the block size in units of
  // 100,000 bytes, so 0 is not possible.
  if (level < 1 || level > 9) throw std::invalid_argument("bzip2 compression levels are 1 to 9");
  return std::make_unique<TBzip2ChunkCompressor>(level, std::move(sink));
}

}  // namespace packbuild
