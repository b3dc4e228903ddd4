// TZDecompressor: inflate over the input that ReadProc gives.
#include "package/ZDecompressor.h"

#include "package/ZlibErrors.h"

namespace package {

TZDecompressor::TZDecompressor(TDecompressorReadProc readProc, void* readProcData)
    : TCustomDecompressor(readProc, readProcData) {
  Stream.Init();
}

void TZDecompressor::DecompressInto(void* buffer, win::DWORD count) {
  z_stream& stream = Stream.Stream;
  stream.next_out = static_cast<Bytef*>(buffer);
  stream.avail_out = count;
  while (stream.avail_out > 0) {
    if (Finished) RaiseDataError("zlib");
    if (stream.avail_in == 0) {
      stream.next_in = InBuffer.data();
      stream.avail_in = ReadProc(ReadProcData, InBuffer.data(), InBufferSize);
    }
    // With no input left, inflate answers "no progress", which is damage.
    if (Stream.Inflate()) Finished = true;
  }
}

void TZDecompressor::Reset() {
  Stream.Reset();
  Finished = false;
}

}  // namespace package
