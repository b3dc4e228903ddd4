// BMP files in and out. Every count is checked against the bytes at hand
// before anything is allocated, so a damaged file costs no more memory than
// its own size suggests.
#include "ui/graphics/BitmapFile.h"

#include <string>

#include "ui/graphics/GraphicsError.h"

namespace ui {

namespace {

// Converts between BMP bytes and rows of 0xFFRRGGBB pixels stored top row first. Reading runs
// strictly forward through one ByteCursor: file header, bitmap header, palette, then pixel data,
// with the header fields deciding how the later parts are sized. Problems are reported through
// Fail, which throws with the byte offset concerned. Writing has a single form, an uncompressed
// 24-bit image with a 40-byte header and its rows stored bottom-up.
constexpr std::size_t FileHeaderSize = 14;
constexpr std::uint32_t CoreHeaderSize = 12;
constexpr std::uint32_t InfoHeaderSize = 40;
constexpr std::uint32_t BI_RGB = 0;

[[noreturn]] void Fail(const std::string& what, std::size_t offset) {
  throw EInvalidGraphic("Bitmap image is not valid: " + what + " at offset " + std::to_string(offset));
}

// Little-endian fields at explicit offsets, each checked against the end.
class ByteCursor {
 public:
  explicit ByteCursor(std::span<const std::uint8_t> bytes) : Bytes(bytes) {}

  std::size_t Offset() const { return Position; }
  // Position never passes the end of the data; an offset equal to the size is allowed. Need relies
  // on this, as its subtraction would otherwise wrap round.
  void Seek(std::size_t offset, const char* what) {
    if (offset > Bytes.size()) Fail(std::string(what) + " lies beyond the end of the file", offset);
    Position = offset;
  }
  // The count is 64-bit and compared with the bytes left rather than added to Position, so a huge
  // count cannot overflow the test.
  void Need(std::uint64_t count, const char* what) const {
    if (count > Bytes.size() - Position) Fail(std::string("the file ends inside the ") + what, Position);
  }
  std::uint8_t U8(const char* what) {
    Need(1, what);
    return Bytes[Position++];
  }
  std::uint16_t U16(const char* what) {
    Need(2, what);
    std::uint16_t value = static_cast<std::uint16_t>(Bytes[Position] | Bytes[Position + 1] << 8);
    Position += 2;
    return value;
  }
  std::uint32_t U32(const char* what) {
    Need(4, what);
    std::uint32_t value = static_cast<std::uint32_t>(Bytes[Position]) |
                          static_cast<std::uint32_t>(Bytes[Position + 1]) << 8 |
                          static_cast<std::uint32_t>(Bytes[Position + 2]) << 16 |
                          static_cast<std::uint32_t>(Bytes[Position + 3]) << 24;
    Position += 4;
    return value;
  }
  // Reinterprets the sign bit: 0xFFFFFFFE becomes -2, which as a height means two rows stored
  // top-down.
  std::int32_t I32(const char* what) { return static_cast<std::int32_t>(U32(what)); }
  // Unchecked access from the current position; call Need for the full length first.
  const std::uint8_t* Data() const { return Bytes.data() + Position; }

 private:
  std::span<const std::uint8_t> Bytes;
  std::size_t Position = 0;
};

struct TDibHeader {
  std::uint32_t Size = 0;
  // Held in 64 bits so that the lowest 32-bit height can be negated and width times height cannot
  // overflow.
  std::int64_t Width = 0;
  std::int64_t Height = 0;  // negative: top-down
  unsigned BitCount = 0;
  std::uint32_t ColorsUsed = 0;
  bool Core = false;
};

// Fields are read in file order, so no read may be dropped even when its value is unused. The
// cursor ends after the last field read, which in headers longer than 40 bytes is not the end of
// the header; the caller seeks there.
TDibHeader ReadDibHeader(ByteCursor& cursor) {
  TDibHeader header;
  std::size_t start = cursor.Offset();
  header.Size = cursor.U32("bitmap header");
  if (header.Size == CoreHeaderSize) {
    header.Core = true;
    header.Width = cursor.U16("bitmap header");
    header.Height = cursor.U16("bitmap header");
  } else if (header.Size >= InfoHeaderSize) {
    // The size field counts itself, and its 4 bytes have already been read.
    cursor.Need(header.Size - 4, "bitmap header");
    header.Width = cursor.I32("bitmap header");
    header.Height = cursor.I32("bitmap header");
  } else {
    Fail("unknown bitmap header size " + std::to_string(header.Size), start);
  }
  std::size_t planesAt = cursor.Offset();
  if (cursor.U16("bitmap header") != 1) Fail("the plane count is not 1", planesAt);
  std::size_t bitCountAt = cursor.Offset();
  header.BitCount = cursor.U16("bitmap header");
  if (header.BitCount != 1 && header.BitCount != 4 && header.BitCount != 8 && header.BitCount != 24 &&
      header.BitCount != 32)
    Fail(std::to_string(header.BitCount) + " bits per pixel are not supported", bitCountAt);
  if (!header.Core) {
    std::size_t compressionAt = cursor.Offset();
    std::uint32_t compression = cursor.U32("bitmap header");
    if (compression != BI_RGB) Fail("compression " + std::to_string(compression) + " is not supported", compressionAt);
    cursor.U32("bitmap header");  // image size: derived from the dimensions instead
    cursor.U32("bitmap header");  // horizontal resolution
    cursor.U32("bitmap header");  // vertical resolution
    header.ColorsUsed = cursor.U32("bitmap header");
  }
  if (header.Width <= 0) Fail("the width is not positive", start + 4);
  // The height follows the width, which takes 2 bytes in the 12-byte header and 4 in the longer
  // ones, hence offset 6 or 8.
  if (header.Height == 0) Fail("the height is 0", start + (header.Core ? 6 : 8));
  std::int64_t height = header.Height < 0 ? -header.Height : header.Height;
  if (header.Width * height > MaxBitmapPixels) Fail("the image is too large", start + 4);
  return header;
}

std::vector<TPixel> ReadPalette(ByteCursor& cursor, const TDibHeader& header) {
  if (header.BitCount > 8) return {};
  std::uint32_t capacity = 1u << header.BitCount;
  // A count of 0 stands for the full palette: 16 colours at 4 bits per pixel. A 12-byte header has
  // no count field, so it always takes this route.
  std::uint32_t count = header.ColorsUsed == 0 ? capacity : header.ColorsUsed;
  if (count > capacity) Fail(std::to_string(count) + " palette colours for " + std::to_string(header.BitCount) +
                             " bits per pixel", FileHeaderSize + 32);
  // Entries are blue, green, red, followed by an unused fourth byte except after a 12-byte header.
  std::size_t entrySize = header.Core ? 3 : 4;
  cursor.Need(std::uint64_t{count} * entrySize, "palette");
  std::vector<TPixel> palette(count);
  for (TPixel& entry : palette) {
    std::uint8_t blue = cursor.U8("palette");
    std::uint8_t green = cursor.U8("palette");
    std::uint8_t red = cursor.U8("palette");
    if (!header.Core) cursor.U8("palette");
    entry = PixelFromRGB(RGB(red, green, blue));
  }
  return palette;
}

}  // namespace

TBitmapImage ReadBitmapFile(std::span<const std::uint8_t> bytes) {
  ByteCursor cursor(bytes);
  if (cursor.U8("file header") != 'B' || cursor.U8("file header") != 'M') Fail("the file does not start with BM", 0);
  cursor.U32("file header");  // file size: often wrong in files that are otherwise sound
  cursor.U32("file header");  // reserved
  std::uint32_t bitsOffset = cursor.U32("file header");

  TDibHeader header = ReadDibHeader(cursor);
  // Skips whatever a longer header holds after the known fields; with a 124-byte header the
  // palette starts at 138.
  cursor.Seek(FileHeaderSize + header.Size, "the palette");
  std::vector<TPixel> palette = ReadPalette(cursor, header);
  // A gap before the pixels is accepted, an overlap is not. With a 40-byte header and 256 colours
  // the pixels can start no earlier than 14 + 40 + 1024 = 1078. The reported 10 is the position of
  // the offset field itself.
  if (bitsOffset < cursor.Offset()) Fail("the pixel data starts inside the headers", 10);
  cursor.Seek(bitsOffset, "the pixel data");

  TBitmapImage image;
  image.Width = static_cast<int>(header.Width);
  image.Height = static_cast<int>(header.Height < 0 ? -header.Height : header.Height);
  std::uint64_t rowBits = static_cast<std::uint64_t>(header.Width) * header.BitCount;
  // Rows are padded to a multiple of 4 bytes. Five pixels of 24 bits are 120 bits, or 15 bytes,
  // giving a stride of 16; three such rows need at least 2 * 16 + 15 = 47 bytes.
  std::uint64_t stride = (rowBits + 31) / 32 * 4;
  // The padding after the last row may be missing; its pixels may not.
  cursor.Need(stride * static_cast<std::uint64_t>(image.Height - 1) + (rowBits + 7) / 8, "pixel data");

  image.Pixels.resize(static_cast<std::size_t>(image.Width) * static_cast<std::size_t>(image.Height));
  const std::uint8_t* bits = cursor.Data();
  for (int row = 0; row < image.Height; ++row) {
    // row counts in file order and y in memory order. In a bottom-up image of height 3, file row 0
    // becomes y = 2.
    int y = header.Height < 0 ? row : image.Height - 1 - row;
    const std::uint8_t* source = bits + stride * static_cast<std::uint64_t>(row);
    TPixel* target = image.Pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(image.Width);
    for (int x = 0; x < image.Width; ++x) {
      switch (header.BitCount) {
        case 24:
          target[x] = PixelFromRGB(RGB(source[x * 3 + 2], source[x * 3 + 1], source[x * 3]));
          break;
        case 32:
          // The fourth byte is ignored; PixelFromRGB sets the alpha byte to 0xFF.
          target[x] = PixelFromRGB(RGB(source[x * 4 + 2], source[x * 4 + 1], source[x * 4]));
          break;
        default: {
          unsigned perByte = 8 / header.BitCount;
          unsigned byte = source[static_cast<unsigned>(x) / perByte];
          // The leftmost pixel sits in the highest bits. At 4 bits per pixel, x = 2 takes byte 1
          // with shift 4, and x = 3 the same byte with shift 0.
          unsigned shift = 8 - header.BitCount * (static_cast<unsigned>(x) % perByte + 1);
          unsigned index = byte >> shift & ((1u << header.BitCount) - 1);
          // The palette may hold fewer colours than the bits can express: with 10 entries at 4
          // bits, index 12 has no colour.
          if (index >= palette.size())
            Fail("colour index " + std::to_string(index) + " lies beyond the palette",
                 bitsOffset + static_cast<std::size_t>(source - bits) + static_cast<unsigned>(x) / perByte);
          target[x] = palette[index];
        }
      }
    }
  }
  return image;
}

std::vector<std::uint8_t> WriteBitmapFile(int width, int height, std::span<const TPixel> pixels) {
  // Rounds the row up to a multiple of 4 bytes: width 5 gives 15 bytes of pixels and a stride of
  // 16, so the loop at the end of each row adds one zero.
  std::uint32_t stride = (static_cast<std::uint32_t>(width) * 3 + 3) / 4 * 4;
  std::uint32_t imageSize = stride * static_cast<std::uint32_t>(height);
  std::uint32_t bitsOffset = FileHeaderSize + InfoHeaderSize;
  std::vector<std::uint8_t> file;
  file.reserve(bitsOffset + imageSize);
  auto u16 = [&](std::uint32_t value) {
    file.push_back(static_cast<std::uint8_t>(value));
    file.push_back(static_cast<std::uint8_t>(value >> 8));
  };
  // Low half first, and u16 writes its low byte first, which gives the little-endian order U32
  // reads back.
  auto u32 = [&](std::uint32_t value) {
    u16(value & 0xFFFF);
    u16(value >> 16);
  };
  file.push_back('B');
  file.push_back('M');
  u32(bitsOffset + imageSize);
  u32(0);
  u32(bitsOffset);
  u32(InfoHeaderSize);
  u32(static_cast<std::uint32_t>(width));
  // A positive height declares the rows bottom-up, so the loop below has to start with the last
  // one.
  u32(static_cast<std::uint32_t>(height));
  u16(1);
  u16(24);
  u32(BI_RGB);
  u32(imageSize);
  u32(3780);  // 96 pixels per inch, in pixels per metre
  u32(3780);
  u32(0);
  u32(0);
  for (int y = height - 1; y >= 0; --y) {
    const TPixel* row = pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
    for (int x = 0; x < width; ++x) {
      // The lowest byte of a pixel is blue, so 0xFF112233 is written as 33 22 11 and the alpha
      // byte is dropped.
      file.push_back(static_cast<std::uint8_t>(row[x]));
      file.push_back(static_cast<std::uint8_t>(row[x] >> 8));
      file.push_back(static_cast<std::uint8_t>(row[x] >> 16));
    }
    for (std::uint32_t pad = static_cast<std::uint32_t>(width) * 3; pad < stride; ++pad) file.push_back(0);
  }
  return file;
}

}  // namespace ui
