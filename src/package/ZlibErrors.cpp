// The texts of the decompression errors, in one place.
#include "package/ZlibErrors.h"

namespace package {

void RaiseDataError(const char* library) {
  throw EZlibDataError(std::string(library) + ": Compressed data is corrupted");
}

void RaiseInternalError(const char* library, int code) {
  throw EZlibInternalError(std::string(library) + ": Internal error. Code " + std::to_string(code));
}

}  // namespace package
