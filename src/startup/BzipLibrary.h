// The bzip2 library of a package compressed with bzip2: the image read from
// the setup data is written to {tmp}\_cvbunzp.dll and loaded, and its three
// decompression functions must all be there.
#pragma once

namespace startup {

// Writes Bzip2LibraryImage to TempDir, frees the image, loads the library
// and checks its functions. Raises the internal error "Failed to load DLL
// \"name\"" or "BZInitDecompressFunctions failed".
void LoadBzipLibrary();
void FreeBzipLibrary();

}  // namespace startup
