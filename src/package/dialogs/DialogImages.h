// The images of the setup dialogs, carried inside the engine as BMP file
// bytes (24 bits, pure blue the transparent colour): "DISKIMAGE" of the
// insert-disk dialog and the application icon the language dialog shows.
// The drawings and the generator of their bytes are in resources/images.
#pragma once

#include <cstdint>
#include <span>

namespace package {

// 48 x 48.
std::span<const std::uint8_t> DiskImageBitmap();
// 32 x 32.
std::span<const std::uint8_t> ApplicationIconBitmap();

}  // namespace package
