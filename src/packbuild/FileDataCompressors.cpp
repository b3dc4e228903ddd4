// Both compressors run the library's streaming interface in pieces, so that
// data of any size fits the libraries' 32-bit counts.
#include "packbuild/FileDataCompressors.h"

#include <bzlib.h>
#include <zlib.h>

#include <algorithm>
#include <new>
#include <stdexcept>

namespace packbuild {

namespace {

constexpr std::size_t PieceSize = 1 << 20;

[[noreturn]] void Fail(const char* library, int code, int memoryErrorCode) {
  if (code == memoryErrorCode) throw std::bad_alloc();
  throw std::runtime_error(std::string(library) + " compression failed with code " + std::to_string(code));
}

[[noreturn]] void FailZlib(int code) { Fail("zlib", code, Z_MEM_ERROR); }
[[noreturn]] void FailBzip2(int code) { Fail("bzip2", code, BZ_MEM_ERROR); }

class TDeflate {
 public:
  explicit TDeflate(int level) {
    int code = deflateInit(&Stream, level);
    if (code != Z_OK) FailZlib(code);
  }
  TDeflate(const TDeflate&) = delete;
  TDeflate& operator=(const TDeflate&) = delete;
  ~TDeflate() { deflateEnd(&Stream); }
  z_stream Stream{};
};

class TBzCompress {
 public:
  explicit TBzCompress(int blockSize100k) {
    int code = BZ2_bzCompressInit(&Stream, blockSize100k, 0, 0);
    if (code != BZ_OK) FailBzip2(code);
  }
  TBzCompress(const TBzCompress&) = delete;
  TBzCompress& operator=(const TBzCompress&) = delete;
  ~TBzCompress() { BZ2_bzCompressEnd(&Stream); }
  bz_stream Stream{};
};

}  // namespace

std::string ZlibCompress(std::string_view data, int level) {
  TDeflate deflater(level);
  z_stream& stream = deflater.Stream;
  std::string out;
  std::string piece(PieceSize, '\0');
  std::size_t offset = 0;
  int code = Z_OK;
  while (code != Z_STREAM_END) {
    if (stream.avail_in == 0 && offset < data.size()) {
      std::size_t size = std::min(PieceSize, data.size() - offset);
      stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data() + offset));
      stream.avail_in = static_cast<uInt>(size);
      offset += size;
    }
    stream.next_out = reinterpret_cast<Bytef*>(piece.data());
    stream.avail_out = static_cast<uInt>(piece.size());
    code = deflate(&stream, offset == data.size() ? Z_FINISH : Z_NO_FLUSH);
    if (code != Z_OK && code != Z_STREAM_END && code != Z_BUF_ERROR) FailZlib(code);
    out.append(piece.data(), piece.size() - stream.avail_out);
  }
  return out;
}

std::string Bzip2Compress(std::string_view data, int blockSize100k) {
  TBzCompress compressor(blockSize100k);
  bz_stream& stream = compressor.Stream;
  std::string out;
  std::string piece(PieceSize, '\0');
  std::size_t offset = 0;
  int code = BZ_RUN_OK;
  while (code != BZ_STREAM_END) {
    if (stream.avail_in == 0 && offset < data.size()) {
      std::size_t size = std::min(PieceSize, data.size() - offset);
      stream.next_in = const_cast<char*>(data.data() + offset);
      stream.avail_in = static_cast<unsigned>(size);
      offset += size;
    }
    stream.next_out = piece.data();
    stream.avail_out = static_cast<unsigned>(piece.size());
    code = BZ2_bzCompress(&stream, offset == data.size() ? BZ_FINISH : BZ_RUN);
    if (code != BZ_RUN_OK && code != BZ_FINISH_OK && code != BZ_STREAM_END) FailBzip2(code);
    out.append(piece.data(), piece.size() - stream.avail_out);
  }
  return out;
}

}  // namespace packbuild
