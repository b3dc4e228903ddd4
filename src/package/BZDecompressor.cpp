// TBZDecompressor over libbz2. The allocator never throws: an exception must
// not unwind through the C library, so it answers null, bzip2 reports a
// memory error, and we tell the heap's limit from a failed commit here.
#include "package/BZDecompressor.h"

#include <new>

#include "package/ZlibErrors.h"

namespace package {

namespace {

constexpr const char* Bzlib = "bzlib";

void* Allocate(void* heap, int items, int size) {
  if (items < 0 || size < 0) return nullptr;
  return static_cast<TBZHeap*>(heap)->Allocate(static_cast<std::size_t>(items) * static_cast<std::size_t>(size));
}

// Memory goes back all at once, when the heap is reset.
void Free(void*, void*) {}

}  // namespace

TBZDecompressor::TBZDecompressor(TDecompressorReadProc readProc, void* readProcData, std::size_t heapSize)
    : TCustomDecompressor(readProc, readProcData), Heap(heapSize) {
  Init();
}

TBZDecompressor::~TBZDecompressor() { End(); }

void TBZDecompressor::Init() {
  Stream = bz_stream{};
  Stream.bzalloc = Allocate;
  Stream.bzfree = Free;
  Stream.opaque = &Heap;
  int code = BZ2_bzDecompressInit(&Stream, 0, 0);
  if (code != BZ_OK) RaiseForCode(code);
  Initialized = true;
}

void TBZDecompressor::End() {
  if (!Initialized) return;
  BZ2_bzDecompressEnd(&Stream);
  Initialized = false;
}

void TBZDecompressor::RaiseForCode(int code) {
  switch (code) {
    case BZ_DATA_ERROR:
    case BZ_DATA_ERROR_MAGIC:
      RaiseDataError(Bzlib);
    case BZ_MEM_ERROR:
      if (Heap.LimitExceeded()) throw EZlibInternalError("bzlib: Too much memory requested");
      throw std::bad_alloc();
    default:
      RaiseInternalError(Bzlib, code);
  }
}

void TBZDecompressor::DecompressInto(void* buffer, win::DWORD count) {
  Stream.next_out = static_cast<char*>(buffer);
  Stream.avail_out = count;
  while (Stream.avail_out > 0) {
    if (Finished) RaiseDataError(Bzlib);
    if (Stream.avail_in == 0) {
      win::DWORD read = ReadProc(ReadProcData, InBuffer.data(), InBufferSize);
      if (read == 0) RaiseDataError(Bzlib);
      Stream.next_in = reinterpret_cast<char*>(InBuffer.data());
      Stream.avail_in = read;
    }
    int code = BZ2_bzDecompress(&Stream);
    if (code == BZ_STREAM_END) {
      Finished = true;
    } else if (code != BZ_OK) {
      RaiseForCode(code);
    }
  }
}

void TBZDecompressor::Reset() {
  End();
  Heap.Reset();
  Init();
  Finished = false;
}

}  // namespace package
