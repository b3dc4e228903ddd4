// Manifests are written by hand: reading one must either give a definition
// or fail with a manifest error naming the place, never with another
// exception or a crash. The reader looks at host files a manifest names, so
// the fuzzer runs in an empty directory of its own and skips inputs with a
// path separator or a backslash (which TOML escapes start with): no input
// reaches a file outside that directory, so none can make the reader walk
// or read the host's file system.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "packbuild/Manifest.h"

namespace {

void EnterEmptyDirectory() {
  static const bool entered = [] {
    std::filesystem::path dir = std::filesystem::temp_directory_path() / "cv-manifest-fuzz";
    std::filesystem::create_directories(dir);
    std::filesystem::current_path(dir);
    return true;
  }();
  (void)entered;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  if (text.find_first_of("/\\") != std::string_view::npos) return 0;
  EnterEmptyDirectory();
  try {
    packbuild::TPackageDefinition definition = packbuild::ParseManifest(text, "fuzz.toml");
    if (definition.Header.AppName.empty() || definition.Header.DefaultAppDir.empty() || definition.Languages.empty())
      std::abort();
  } catch (const packbuild::EManifestError&) {
  }
  return 0;
}
