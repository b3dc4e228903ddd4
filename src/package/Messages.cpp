// The message table, the messages file check and the %n formatting.
#include "package/Messages.h"

#include <algorithm>
#include <cstring>

#include "package/Crc32.h"

namespace package {

// Holds the texts of the active language and fills them from a messages file image.
// LoadMessagesFile checks the header, the sizes and the checksum, splits the zero-terminated texts
// into a table of its own and replaces this one only at the end. FmtMsg and FmtMsg1 look a text up
// here by number and pass it to FmtMessage, which puts in the arguments.
TMessageTable MessageTable;

namespace {

// Only called after the header has been found to lie inside the image.
std::uint32_t ReadUInt32(const unsigned char* data, std::size_t offset) {
  return static_cast<std::uint32_t>(data[offset]) | static_cast<std::uint32_t>(data[offset + 1]) << 8 |
         static_cast<std::uint32_t>(data[offset + 2]) << 16 | static_cast<std::uint32_t>(data[offset + 3]) << 24;
}

bool HasMessagesFileID(const unsigned char* data) {
  for (std::size_t i = 0; i < MessagesFileIDSize; ++i) {
    // Bytes after the ID text must be zero up to the full 64, so an ID that only begins the same
    // is refused.
    char expected = i < MessagesFileID.size() ? MessagesFileID[i] : '\0';
    if (data[i] != static_cast<unsigned char>(expected)) return false;
  }
  return true;
}

}  // namespace

void ResetMessageTable() { MessageTable = TMessageTable(); }

void StoreBuiltInMessages() {
  MessageTable[TMessageId::SetupFilesCorrupted] =
      "The setup files are corrupted. Please obtain a new copy of the program.";
  MessageTable[TMessageId::SetupFilesCorruptedOrIncompatible] =
      "The setup files are corrupted, or are incompatible with this version of Setup. Please correct the "
      "problem or obtain a new copy of the program.";
  MessageTable[TMessageId::SetupFileMissing] =
      "The file %1 is missing from the installation directory. Please correct the problem or obtain a new "
      "copy of the program.";
}

void LoadMessagesFile(const void* data, std::size_t size) {
  const auto* bytes = static_cast<const unsigned char*>(data);
  if (bytes == nullptr || size <= MessagesHeaderSize || !HasMessagesFileID(bytes)) throw EMessagesFileCorrupted();

  std::uint32_t totalSize = ReadUInt32(bytes, MessagesTotalSizeOffset);
  // The size is stored twice, once inverted, and must equal the real size. This comes before the
  // checksum because the checksum reads totalSize bytes.
  if (totalSize != ~ReadUInt32(bytes, MessagesNotTotalSizeOffset) || totalSize != size ||
      ReadUInt32(bytes, MessagesNumMessagesOffset) != MessageCount)
    throw EMessagesFileCorrupted();
  if (GetCRC32(bytes + MessagesHeaderSize, totalSize - MessagesHeaderSize) != ReadUInt32(bytes, MessagesCRCOffset) ||
      bytes[totalSize - 1] != 0)
    throw EMessagesFileCorrupted();

  // Filled aside: a file with too few texts must not leave half a language.
  TMessageTable loaded;
  const unsigned char* end = bytes + totalSize;
  const unsigned char* position = bytes + MessagesHeaderSize;
  for (std::size_t number = 0; number < MessageCount; ++number) {
    // Reached when the image holds fewer than 194 texts. It also keeps memchr from searching an
    // empty range and returning null.
    if (position >= end) throw EMessagesFileCorrupted();
    // The last byte is zero, so every text ends inside the image.
    const auto* terminator = static_cast<const unsigned char*>(std::memchr(position, 0, end - position));
    loaded[static_cast<TMessageId>(number)].assign(reinterpret_cast<const char*>(position), terminator - position);
    position = terminator + 1;
  }
  MessageTable = std::move(loaded);
}

std::string FmtMessage(std::string_view text, const std::vector<std::string>& args) {
  // The highest placeholder that has an argument: with two arguments it is '2', so "%3" stays as
  // written; with none it is '0' and no placeholder matches.
  const char lastDigit = static_cast<char>('0' + std::min<std::size_t>(args.size(), 9));
  std::string result;
  std::size_t position = 0;
  while (true) {
    std::size_t percent = text.find('%', position);
    if (percent == std::string_view::npos) {
      result.append(text.substr(position));
      return result;
    }
    result.append(text.substr(position, percent - position));
    position = percent + 1;
    char next = position < text.size() ? text[position] : '\0';
    if (next >= '1' && next <= lastDigit) {
      // The argument goes to the result and is not scanned again, so a "%1" inside a file name
      // stays as it is.
      result.append(args[next - '1']);
      ++position;
    } else {
      // For "%%" the second sign is skipped, giving one. A "%" at the very end sees '\0' as next
      // and is kept.
      result.push_back('%');
      if (next == '%') ++position;
    }
  }
}

std::string FmtMsg(TMessageId id, const std::vector<std::string>& args) { return FmtMessage(MessageTable[id], args); }

std::string FmtMsg1(TMessageId id, const std::string& arg) { return FmtMessage(MessageTable[id], {arg}); }

}  // namespace package
