#include "startup/BzipLibrary.h"

#include "package/BzipLibraryExports.h"
#include "package/SetupData.h"
#include "startup/LibraryFiles.h"
#include "startup/RunState.h"
#include "startup/SetupErrors.h"
#include "sysops/PathHelpers.h"

namespace startup {

namespace {

constexpr const char* FunctionNames[] = {"BZ2_bzDecompressInit", "BZ2_bzDecompress", "BZ2_bzDecompressEnd"};

}  // namespace

// NOTE: the decompressor calls the library it links; the functions are
// taken here so that a library without them stops the run as it would.
void LoadBzipLibrary() {
  const std::string fileName = sysops::AddBackslash(TempDir) + "_cvbunzp.dll";
  WriteFileFromMemory(fileName, package::Bzip2LibraryImage);
  package::Bzip2LibraryImage = std::string();
  package::RegisterBzipLibraryExports();
  BzipModule = LoadLibraryQuiet(fileName);
  if (!BzipModule) InternalError("Failed to load DLL \"" + fileName + "\"");
  for (const char* name : FunctionNames)
    if (!win::GetProcAddress(BzipModule, name)) InternalError("BZInitDecompressFunctions failed");
}

void FreeBzipLibrary() {
  if (BzipModule) win::FreeLibrary(BzipModule);
  BzipModule = 0;
}

}  // namespace startup
