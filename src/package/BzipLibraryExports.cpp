/*
 * Registers three linked libbz2 functions by name as exports of a built-in module, through one
 * generic pointer type.
 */
#include "package/BzipLibraryExports.h"

#include <bzlib.h>

#include "win/Modules.h"

namespace package {

namespace {

// A caller must cast the pointer back to the function's real type before calling it.
template <class Function>
win::FARPROC Export(Function* function) {
  return reinterpret_cast<win::FARPROC>(function);
}

}  // namespace

void RegisterBzipLibraryExports() {
  win::RegisterBuiltInExports("_cvbunzp.dll", {{"BZ2_bzDecompressInit", Export(&BZ2_bzDecompressInit)},
                                               {"BZ2_bzDecompress", Export(&BZ2_bzDecompress)},
                                               {"BZ2_bzDecompressEnd", Export(&BZ2_bzDecompressEnd)}});
}

}  // namespace package
