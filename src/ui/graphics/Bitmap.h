// TBitmap: an image of 32-bit pixels in memory, read from BMP files (1, 4, 8,
// 24 and 32 bits per pixel, uncompressed) and written as 24-bit BMP files. Its
// canvas draws into the pixels themselves, so anything a form paints can be
// rendered headless and inspected.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "ui/graphics/Color.h"

namespace ui {

class TCanvas;
class RasterDevice;

// A pixel is 0xFFRRGGBB (the layout of a 32-bit RGB image: alpha byte always 0xFF).
using TPixel = std::uint32_t;
constexpr TPixel PixelFromRGB(TColor rgb) {
  return 0xFF000000u | static_cast<TPixel>(GetRValue(rgb)) << 16 | static_cast<TPixel>(GetGValue(rgb)) << 8 |
         static_cast<TPixel>(GetBValue(rgb));
}
constexpr TColor RGBFromPixel(TPixel pixel) {
  return RGB(static_cast<int>(pixel >> 16 & 0xFF), static_cast<int>(pixel >> 8 & 0xFF), static_cast<int>(pixel & 0xFF));
}

// tmAuto: the transparent colour is the bottom-left pixel; tmFixed: the one set.
enum TTransparentMode { tmAuto, tmFixed };

class TBitmap {
 public:
  TBitmap();
  TBitmap(int width, int height);
  ~TBitmap();
  TBitmap(const TBitmap&) = delete;
  TBitmap& operator=(const TBitmap&) = delete;

  int Width() const { return FWidth; }
  int Height() const { return FHeight; }
  bool Empty() const { return FWidth == 0 || FHeight == 0; }
  // Resizing keeps the pixels that stay inside and fills new ones white.
  void SetSize(int width, int height);
  void SetWidth(int width) { SetSize(width, FHeight); }
  void SetHeight(int height) { SetSize(FWidth, height); }

  // Pixels as TColor RGB values; outside the image Pixel gives clNone and SetPixel does nothing.
  TColor Pixel(int x, int y) const;
  void SetPixel(int x, int y, TColor rgb);
  // Row y, top row first, Width() pixels.
  TPixel* ScanLine(int y);
  const TPixel* ScanLine(int y) const;

  // Replaces the image with a BMP file's; EInvalidGraphic for damaged or
  // unsupported data, EFOpenError when the file cannot be opened or read.
  // On failure the bitmap is unchanged.
  void LoadFromFile(const std::string& fileName);
  void LoadFromBytes(std::span<const std::uint8_t> bytes);
  // A 24-bit bottom-up BMP file of the image.
  std::vector<std::uint8_t> SaveToBytes() const;

  void Assign(const TBitmap& source);

  bool Transparent() const { return FTransparent; }
  void SetTransparent(bool transparent) { FTransparent = transparent; }
  TTransparentMode TransparentMode() const { return FTransparentMode; }
  void SetTransparentMode(TTransparentMode mode) { FTransparentMode = mode; }
  // tmAuto: the bottom-left pixel (clNone while empty); setting it switches to tmFixed.
  TColor TransparentColor() const;
  void SetTransparentColor(TColor color);

  // The canvas drawing on this bitmap; made on first use, lives as long as it.
  TCanvas& Canvas();

 private:
  int FWidth = 0;
  int FHeight = 0;
  std::vector<TPixel> FPixels;
  bool FTransparent = false;
  TTransparentMode FTransparentMode = tmAuto;
  TColor FTransparentColor = clNone;
  std::unique_ptr<RasterDevice> FDevice;
  std::unique_ptr<TCanvas> FCanvas;
};

}  // namespace ui
