// Version resources come from any file a package installs or replaces: the
// walk from the DOS header to VS_FIXEDFILEINFO must stay inside the image
// whatever its offsets say, and a block it hands back must be one the image
// holds.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "win/VersionResource.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const win::MemoryVersionImageSource image(bytes);
  if (std::optional<std::string> block = win::FindVersionResource(image)) {
    if (block->size() > size || block->size() > 0xFFFF) std::abort();
    if (std::optional<win::VS_FIXEDFILEINFO> info = win::QueryFixedFileInfo(*block)) {
      if (info->dwSignature != win::VS_FFI_SIGNATURE) std::abort();
    }
  }
  win::QueryFixedFileInfo(bytes);
  return 0;
}
