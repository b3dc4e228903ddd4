// The BMP file format: reading the uncompressed kinds (1, 4, 8, 24 and 32
// bits per pixel, bottom-up or top-down, core or info headers) into 32-bit
// pixels, and writing 24-bit files. Reading goes through a bounds-checked
// cursor and raises EInvalidGraphic at the first field that is wrong.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "ui/graphics/Bitmap.h"

namespace ui {

struct TBitmapImage {
  int Width = 0;
  int Height = 0;
  std::vector<TPixel> Pixels;  // top row first
};

// Images larger than this many pixels are refused (a 256 MB buffer).
constexpr std::int64_t MaxBitmapPixels = std::int64_t{1} << 26;

TBitmapImage ReadBitmapFile(std::span<const std::uint8_t> bytes);
std::vector<std::uint8_t> WriteBitmapFile(int width, int height, std::span<const TPixel> pixels);

}  // namespace ui
