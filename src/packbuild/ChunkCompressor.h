// One chunk of file data compressed as it is read: the files of a chunk go in
// piece by piece and the compressed stream comes out to a sink as it grows,
// so that no file has to be in memory whole. The stream is what the engine's
// TZDecompressor or TBZDecompressor reads (a zlib stream with header and
// Adler-32, or a bzip2 stream).
#pragma once

#include <cstddef>
#include <functional>
#include <memory>

#include "packbuild/PackageDefinition.h"

namespace packbuild {

class TChunkCompressor {
 public:
  // Receives the compressed bytes in order.
  using TSink = std::function<void(const char* data, std::size_t size)>;

  TChunkCompressor() = default;
  TChunkCompressor(const TChunkCompressor&) = delete;
  TChunkCompressor& operator=(const TChunkCompressor&) = delete;
  virtual ~TChunkCompressor() = default;

  virtual void Write(const char* data, std::size_t size) = 0;
  // Ends the stream; nothing may be written after it.
  virtual void Finish() = 0;
};

// level: zlib 0 to 9, bzip2 1 to 9. Throws std::invalid_argument for a level
// out of range, std::bad_alloc when the library has no memory.
std::unique_ptr<TChunkCompressor> MakeChunkCompressor(TFileCompression compression, int level,
                                                      TChunkCompressor::TSink sink);

}  // namespace packbuild
