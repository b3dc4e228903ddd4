// The exports of the built-in module "_cvbunzp.dll", the bzip2 library that a
// package compressed with bzip2 carries: LoadLibrary of the written image
// gives the module, GetProcAddress the three functions of libbz2 that this
// layer links. Only this layer may link the library, so it registers them.
#pragma once

namespace package {

// Adds BZ2_bzDecompressInit, BZ2_bzDecompress and BZ2_bzDecompressEnd to the
// module; called before the library is loaded, again after a reset of the
// module table.
void RegisterBzipLibraryExports();

}  // namespace package
