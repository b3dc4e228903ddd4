// The exceptions of the decompression code. Start-up catches EZlibDataError
// while it reads the setup data and shows its own "files are corrupted" box,
// so every sign of damaged data must arrive as that class; EZlibInternalError
// means the library answered something we did not expect.
//
// NOTE: the engine has no general exception class yet; EZlibError derives
// from std::runtime_error until it does.
#pragma once

#include <stdexcept>
#include <string>

namespace package {

class EZlibError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class EZlibDataError : public EZlibError {
 public:
  using EZlibError::EZlibError;
};

class EZlibInternalError : public EZlibError {
 public:
  using EZlibError::EZlibError;
};

// "<library>: Compressed data is corrupted", library being "zlib" or "bzlib".
[[noreturn]] void RaiseDataError(const char* library);
// "<library>: Internal error. Code <code>".
[[noreturn]] void RaiseInternalError(const char* library, int code);

}  // namespace package
