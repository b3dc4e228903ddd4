// zlib's inflate state with the engine's reading of its answers, shared by
// the block reader and TZDecompressor. It ends the state when it goes, so an
// exception never leaks zlib's memory. zlib keeps a pointer back to the
// stream, which therefore never moves.
#pragma once

#include <zlib.h>

namespace package {

class TInflateStream {
 public:
  TInflateStream() = default;
  TInflateStream(const TInflateStream&) = delete;
  TInflateStream& operator=(const TInflateStream&) = delete;
  ~TInflateStream();

  // Sets up inflate for the zlib format, input and output empty. Raises
  // std::bad_alloc when zlib has no memory, EZlibInternalError otherwise.
  void Init();
  // Back to the start of a new stream; EZlibInternalError if zlib refuses.
  void Reset();
  // Ends the state if it was set up.
  void End();

  // Runs inflate without flushing. True when the stream reported its end.
  // Damaged data, a dictionary we never give, and no progress for want of
  // input (the compressed data ran out before the stream ended) are
  // EZlibDataError.
  bool Inflate();

  z_stream Stream{};

 private:
  bool Initialized = false;
};

}  // namespace package
