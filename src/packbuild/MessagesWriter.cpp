// Writes a messages file image field by field, little-endian.
#include "packbuild/MessagesWriter.h"

#include <cstdint>
#include <limits>
#include <stdexcept>

#include "package/Crc32.h"

namespace packbuild {

namespace {

// Builds the binary image of a messages file in one string. The header's space is reserved first,
// the texts are appended with a zero byte after each, and only then are the sizes and the CRC put
// into the header, since they depend on the finished texts. AppendUInt32 grows the image, while
// PutUInt32 overwrites four bytes that must already exist.
void AppendUInt32(std::string& image, std::uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) image.push_back(static_cast<char>(value >> shift & 0xFF));
}

void PutUInt32(std::string& image, std::size_t offset, std::uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) image[offset++] = static_cast<char>(value >> shift & 0xFF);
}

}  // namespace

std::string MakeMessagesFile(const package::TMessageTable& texts) {
  std::string image(package::MessagesFileID);
  image.resize(package::MessagesNumMessagesOffset, '\0');
  AppendUInt32(image, static_cast<std::uint32_t>(package::MessageCount));
  image.resize(package::MessagesHeaderSize, '\0');  // sizes and CRC, filled in below
  for (std::size_t number = 0; number < package::MessageCount; ++number) {
    auto id = static_cast<package::TMessageId>(number);
    const std::string& text = texts[id];
    if (text.find('\0') != std::string::npos)
      throw std::invalid_argument("message " + std::string(package::MessageName(id)) + " holds a zero byte");
    image += text;
    image.push_back('\0');
  }
  // Checked before the cast below, which would otherwise cut the size to its low 32 bits.
  if (image.size() > std::numeric_limits<std::uint32_t>::max())
    throw std::length_error("the messages file would be larger than 4 GB");
  auto totalSize = static_cast<std::uint32_t>(image.size());
  PutUInt32(image, package::MessagesTotalSizeOffset, totalSize);
  // The bitwise complement of the size: 0x00001000 is stored here as 0xFFFFEFFF.
  PutUInt32(image, package::MessagesNotTotalSizeOffset, ~totalSize);
  // The CRC covers only the bytes behind the header, so filling in header fields does not change
  // it.
  PutUInt32(image, package::MessagesCRCOffset,
            package::GetCRC32(image.data() + package::MessagesHeaderSize, image.size() - package::MessagesHeaderSize));
  return image;
}

}  // namespace packbuild
