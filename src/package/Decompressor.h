// The decompressors of file data. A decompressor pulls compressed bytes
// through ReadProc, so that its owner can feed it from one slice file or
// several, and is Reset for every new compressed stream.
#pragma once

#include "win/Types.h"

namespace package {

// Puts up to count compressed bytes into buffer and returns how many; 0 when
// there are no more. data is the decompressor's ReadProcData.
using TDecompressorReadProc = win::DWORD (*)(void* data, void* buffer, win::DWORD count);

class TCustomDecompressor {
 public:
  TCustomDecompressor(TDecompressorReadProc readProc, void* readProcData)
      : ReadProc(readProc), ReadProcData(readProcData) {}
  TCustomDecompressor(const TCustomDecompressor&) = delete;
  TCustomDecompressor& operator=(const TCustomDecompressor&) = delete;
  virtual ~TCustomDecompressor() = default;

  // Fills exactly count bytes or raises. After an exception the state is
  // undefined until Reset.
  virtual void DecompressInto(void* buffer, win::DWORD count) = 0;
  // Drops all state so that a new compressed stream can start.
  virtual void Reset() = 0;

 protected:
  // Size of each ReadProc request and of the input buffer.
  static constexpr win::DWORD InBufferSize = 65536;

  TDecompressorReadProc ReadProc;
  void* ReadProcData;
};

}  // namespace package
