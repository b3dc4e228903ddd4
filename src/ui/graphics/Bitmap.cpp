// TBitmap's pixels, files and canvas.
#include "ui/graphics/Bitmap.h"

#include <algorithm>

#include "ui/graphics/BitmapFile.h"
#include "ui/graphics/Canvas.h"
#include "ui/graphics/GraphicsError.h"
#include "ui/graphics/RasterDevice.h"
#include "win/Api.h"

namespace ui {

namespace {

// Implements an in-memory image as one row-by-row pixel array whose length is always meant to be
// width times height. Files are read whole into bytes, decoded by ReadBitmapFile, and only then
// moved into the members. Pixel access goes through ScanLine, which depends on the current width,
// so size and pixels have to change together. The drawing canvas is created on demand over the
// same bitmap.
constexpr TPixel White = 0xFFFFFFFFu;

std::vector<std::uint8_t> ReadWholeFile(const std::string& fileName) {
  win::HANDLE file = win::CreateFile(fileName, win::GENERIC_READ, win::FILE_SHARE_READ, win::OPEN_EXISTING,
                                     win::FILE_ATTRIBUTE_NORMAL);
  if (file == win::INVALID_HANDLE_VALUE) throw EFOpenError(fileName, win::GetLastError());
  std::vector<std::uint8_t> bytes;
  win::LONGLONG size = 0;
  bool ok = win::GetFileSizeEx(file, &size) != win::FALSE;
  // Checked before the buffer is allocated: four bytes for each permitted pixel, plus 64 KiB for
  // headers and palette.
  if (ok && size > MaxBitmapPixels * 4 + 65536) {
    win::CloseHandle(file);
    throw EInvalidGraphic("Bitmap image is not valid: the file \"" + fileName + "\" is too large");
  }
  if (ok) {
    bytes.resize(static_cast<std::size_t>(size));
    std::size_t done = 0;
    win::DWORD read = 0;
    while (ok && done < bytes.size()) {
      ok = win::ReadFile(file, bytes.data() + done, static_cast<win::DWORD>(bytes.size() - done), &read) !=
           win::FALSE;
      // The file became shorter after its size was taken. The loop ends without an error, and the
      // buffer is cut to what arrived.
      if (ok && read == 0) break;
      done += read;
    }
    bytes.resize(done);
  }
  // The error code is saved before CloseHandle, which could overwrite it.
  win::DWORD error = ok ? win::ERROR_SUCCESS : win::GetLastError();
  win::CloseHandle(file);
  if (!ok) throw EFOpenError(fileName, error);
  return bytes;
}

}  // namespace

TBitmap::TBitmap() = default;

TBitmap::TBitmap(int width, int height) { SetSize(width, height); }

// Defined here because the header only forward-declares RasterDevice and TCanvas, and unique_ptr
// needs the complete types to delete them.
TBitmap::~TBitmap() = default;

void TBitmap::SetSize(int width, int height) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  if (width == FWidth && height == FHeight) return;
  std::vector<TPixel> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), White);
  // Going from 3x2 to 2x4 copies two pixels from each of two rows and leaves the last two rows
  // white. ScanLine still counts in the old width here, so the members may only be replaced after
  // the copying.
  int keepWidth = std::min(width, FWidth);
  for (int y = 0; y < std::min(height, FHeight); ++y)
    std::copy_n(ScanLine(y), keepWidth, pixels.begin() + static_cast<std::ptrdiff_t>(y) * width);
  FPixels = std::move(pixels);
  FWidth = width;
  FHeight = height;
}

TColor TBitmap::Pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= FWidth || y >= FHeight) return clNone;
  return RGBFromPixel(ScanLine(y)[x]);
}

void TBitmap::SetPixel(int x, int y, TColor rgb) {
  if (x < 0 || y < 0 || x >= FWidth || y >= FHeight) return;
  ScanLine(y)[x] = PixelFromRGB(rgb);
}

// No range check, unlike Pixel: y must be from 0 to FHeight - 1. The pointer is valid only until
// the pixel array is replaced, by SetSize or a load for instance.
TPixel* TBitmap::ScanLine(int y) { return FPixels.data() + static_cast<std::ptrdiff_t>(y) * FWidth; }

const TPixel* TBitmap::ScanLine(int y) const { return FPixels.data() + static_cast<std::ptrdiff_t>(y) * FWidth; }

void TBitmap::LoadFromFile(const std::string& fileName) {
  std::vector<std::uint8_t> bytes = ReadWholeFile(fileName);
  LoadFromBytes(bytes);
}

void TBitmap::LoadFromBytes(std::span<const std::uint8_t> bytes) {
  // Throws on bad data before any member is touched, which is what keeps the old image intact.
  TBitmapImage image = ReadBitmapFile(bytes);
  FWidth = image.Width;
  FHeight = image.Height;
  FPixels = std::move(image.Pixels);
}

std::vector<std::uint8_t> TBitmap::SaveToBytes() const { return WriteBitmapFile(FWidth, FHeight, FPixels); }

void TBitmap::Assign(const TBitmap& source) {
  if (&source == this) return;
  FWidth = source.FWidth;
  FHeight = source.FHeight;
  FPixels = source.FPixels;
  FTransparent = source.FTransparent;
  FTransparentMode = source.FTransparentMode;
  FTransparentColor = source.FTransparentColor;
}

TColor TBitmap::TransparentColor() const {
  if (FTransparentMode == tmFixed) return FTransparentColor;
  // In an empty bitmap of height 0 this asks for row -1, which Pixel answers with clNone.
  return Pixel(0, FHeight - 1);
}

void TBitmap::SetTransparentColor(TColor color) {
  FTransparentColor = color;
  FTransparentMode = tmFixed;
}

TCanvas& TBitmap::Canvas() {
  if (!FCanvas) {
    // The device comes first because the canvas gets a plain pointer to it. FDevice is also
    // declared before FCanvas, so the canvas is destroyed first.
    FDevice = std::make_unique<RasterDevice>(*this);
    FCanvas = std::make_unique<TCanvas>(FDevice.get());
  }
  return *FCanvas;
}

}  // namespace ui
