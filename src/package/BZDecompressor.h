// File data compressed as a bzip2 stream. The library's memory comes from a
// private heap of 6 MB (TBZHeap); a stream that needs more fails with
// EZlibInternalError "bzlib: Too much memory requested".
#pragma once

#include <bzlib.h>

#include <array>
#include <cstddef>

#include "package/BZHeap.h"
#include "package/Decompressor.h"

namespace package {

class TBZDecompressor : public TCustomDecompressor {
 public:
  // Raises std::bad_alloc when the heap cannot be reserved or bzip2 has no
  // memory, EZlibInternalError when bzip2 cannot be set up. Tests give a
  // smaller heap to reach its limit; no standard stream needs 6 MB.
  TBZDecompressor(TDecompressorReadProc readProc, void* readProcData, std::size_t heapSize = TBZHeap::DefaultSize);
  ~TBZDecompressor() override;

  // Damaged data, a stream that ends before count bytes, and ReadProc
  // returning 0 while the stream needs more are EZlibDataError
  // "bzlib: Compressed data is corrupted".
  void DecompressInto(void* buffer, win::DWORD count) override;
  void Reset() override;

 private:
  void Init();
  void End();
  [[noreturn]] void RaiseForCode(int code);

  // Declared first: the stream's memory lives in it.
  TBZHeap Heap;
  bz_stream Stream{};
  bool Initialized = false;
  bool Finished = false;
  std::array<win::BYTE, InBufferSize> InBuffer;
};

}  // namespace package
