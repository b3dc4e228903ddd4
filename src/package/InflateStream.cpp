// How the engine reads zlib's inflate codes.
#include "package/InflateStream.h"

#include <new>

#include "package/ZlibErrors.h"

namespace package {

namespace {

// Wraps zlib's inflate calls and turns their return codes into a bool or an exception; callers run
// Init first, then feed Stream and repeat Inflate.
constexpr const char* Zlib = "zlib";

[[noreturn]] void RaiseForCode(int code) {
  if (code == Z_MEM_ERROR) throw std::bad_alloc();
  RaiseInternalError(Zlib, code);
}

}  // namespace

TInflateStream::~TInflateStream() { End(); }

void TInflateStream::Init() {
  End();
  Stream = z_stream{};
  int code = inflateInit(&Stream);
  if (code != Z_OK) RaiseForCode(code);
  // Set only after success, so End never touches a state that zlib did not set up.
  Initialized = true;
}

void TInflateStream::Reset() {
  int code = inflateReset(&Stream);
  if (code != Z_OK) RaiseForCode(code);
  // inflateReset leaves the input fields alone; clearing them drops unread bytes of the old
  // stream.
  Stream.next_in = nullptr;
  Stream.avail_in = 0;
}

void TInflateStream::End() {
  if (!Initialized) return;
  inflateEnd(&Stream);
  Initialized = false;
}

bool TInflateStream::Inflate() {
  int code = inflate(&Stream, Z_NO_FLUSH);
  switch (code) {
    case Z_OK:
      return false;
    case Z_STREAM_END:
      return true;
    case Z_DATA_ERROR:
    case Z_NEED_DICT:
    case Z_BUF_ERROR:
      RaiseDataError(Zlib);
    default:
      RaiseForCode(code);
  }
}

}  // namespace package
