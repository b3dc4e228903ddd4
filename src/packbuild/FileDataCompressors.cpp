// The one-shot forms over the streaming chunk compressor, so that both make
// the same streams.
#include "packbuild/FileDataCompressors.h"

#include "packbuild/ChunkCompressor.h"

namespace packbuild {

namespace {

std::string Compress(TFileCompression compression, std::string_view data, int level) {
  std::string stream;
  std::unique_ptr<TChunkCompressor> compressor = MakeChunkCompressor(
      compression, level, [&stream](const char* bytes, std::size_t size) { stream.append(bytes, size); });
  compressor->Write(data.data(), data.size());
  compressor->Finish();
  return stream;
}

}  // namespace

std::string ZlibCompress(std::string_view data, int level) { return Compress(TFileCompression::Zlib, data, level); }

std::string Bzip2Compress(std::string_view data, int blockSize100k) {
  return Compress(TFileCompression::Bzip2, data, blockSize100k);
}

}  // namespace packbuild
