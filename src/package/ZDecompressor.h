// File data compressed as a zlib stream (with zlib header and Adler-32).
#pragma once

#include <array>

#include "package/Decompressor.h"
#include "package/InflateStream.h"

namespace package {

class TZDecompressor : public TCustomDecompressor {
 public:
  // Raises EZlibInternalError when zlib cannot be set up, std::bad_alloc when
  // it has no memory.
  TZDecompressor(TDecompressorReadProc readProc, void* readProcData);

  // Damaged data, a stream that ends before count bytes, and input that runs
  // out (ReadProc returns 0 while the stream needs more) are EZlibDataError
  // "zlib: Compressed data is corrupted".
  void DecompressInto(void* buffer, win::DWORD count) override;
  void Reset() override;

 private:
  TInflateStream Stream;
  bool Finished = false;
  std::array<win::BYTE, InBufferSize> InBuffer;
};

}  // namespace package
