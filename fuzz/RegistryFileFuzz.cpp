// Registry files are edited by hand and by other programs: reading one must
// either fail with a message or load a tree that writes back the same way
// every time it is read and written again.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "win/prefix/RegistryError.h"
#include "win/prefix/RegistryReader.h"
#include "win/prefix/RegistryWriter.h"

namespace {

constexpr std::string_view RootLabel = "REGISTRY\\\\Machine";

std::string ReadAndWrite(std::string_view text) {
  win::prefix::RegistryKey root(u"");
  std::optional<std::string> arch =
      win::prefix::ReadRegistryFile(text, root, win::prefix::RegistryFileOptions{"fuzz.reg", 1, std::nullopt});
  return win::prefix::WriteRegistryFile(root, RootLabel, arch.value_or("win64"));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string written;
  try {
    written = ReadAndWrite(std::string_view(reinterpret_cast<const char*>(data), size));
  } catch (const win::prefix::ERegistryError&) {
    return 0;
  }
  if (ReadAndWrite(written) != written) std::abort();
  return 0;
}
