// Messages files come inside packages from anywhere: loading one must either
// reject it with the corrupted-files text or give texts that the builder
// writes back to the same image. The first input byte picks how much of the
// header the fuzzer has to get right, so that the texts behind a valid CRC
// are explored too: 0 the input as it is, 1 the input's texts under a valid
// header, 2 the input's header with sizes and CRC made to fit.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "package/Crc32.h"
#include "package/Messages.h"
#include "packbuild/MessagesWriter.h"

namespace {

void PutUInt32(std::string& image, std::size_t offset, std::uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) image[offset++] = static_cast<char>(value >> shift & 0xFF);
}

void Reseal(std::string& image) {
  if (image.size() < package::MessagesHeaderSize) return;
  auto size = static_cast<std::uint32_t>(image.size());
  PutUInt32(image, package::MessagesTotalSizeOffset, size);
  PutUInt32(image, package::MessagesNotTotalSizeOffset, ~size);
  PutUInt32(image, package::MessagesCRCOffset,
            package::GetCRC32(image.data() + package::MessagesHeaderSize, image.size() - package::MessagesHeaderSize));
}

std::string ImageOf(const std::uint8_t* data, std::size_t size) {
  std::string rest(reinterpret_cast<const char*>(data + 1), size - 1);
  switch (data[0]) {
    case 1: {
      std::string image(package::MessagesFileID);
      image.resize(package::MessagesHeaderSize, '\0');
      PutUInt32(image, package::MessagesNumMessagesOffset, static_cast<std::uint32_t>(package::MessageCount));
      image += rest;
      Reseal(image);
      return image;
    }
    case 2: Reseal(rest); return rest;
    default: return rest;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string image = ImageOf(data, size);
  package::ResetMessageTable();
  try {
    package::LoadMessagesFile(image.data(), image.size());
  } catch (const package::EMessagesFileCorrupted&) {
    if (package::MessageTable != package::TMessageTable()) std::abort();
    return 0;
  }
  const std::string written = packbuild::MakeMessagesFile(package::MessageTable);
  // Texts after the 194th are the only part of an accepted image not kept.
  if (written.compare(package::MessagesHeaderSize, std::string::npos, image, package::MessagesHeaderSize,
                      written.size() - package::MessagesHeaderSize) != 0)
    std::abort();
  if (written.size() == image.size() && written != image) std::abort();
  package::TMessageTable loaded = package::MessageTable;
  package::LoadMessagesFile(written.data(), written.size());
  if (package::MessageTable != loaded) std::abort();
  return 0;
}
