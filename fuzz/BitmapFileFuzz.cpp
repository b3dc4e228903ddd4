// Bitmap files come with packages and from the user's disk: reading one must
// either fail with EInvalidGraphic or give an image that survives being
// written as a 24-bit file and read again, pixel for pixel.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "ui/graphics/Bitmap.h"
#include "ui/graphics/GraphicsError.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ui::TBitmap bitmap;
  try {
    bitmap.LoadFromBytes(std::span<const std::uint8_t>(data, size));
  } catch (const ui::EInvalidGraphic&) {
    return 0;
  }
  if (bitmap.Width() <= 0 || bitmap.Height() <= 0) std::abort();
  ui::TBitmap copy;
  copy.LoadFromBytes(bitmap.SaveToBytes());
  if (copy.Width() != bitmap.Width() || copy.Height() != bitmap.Height()) std::abort();
  for (int y = 0; y < bitmap.Height(); ++y)
    for (int x = 0; x < bitmap.Width(); ++x)
      if (copy.Pixel(x, y) != bitmap.Pixel(x, y)) std::abort();
  return 0;
}
