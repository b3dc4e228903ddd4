/*
 * Converts the data file between bytes and structures. EncodeLogHeader and DecodeLogHeader place
 * each field at a fixed offset, with numbers low byte first. Reading goes in stages: the whole
 * file is loaded, its header checked, the blocks verified and joined into one stream, and the
 * records then cut from that stream, because a record may run across a block boundary. A failed
 * check raises EUninstallLogDamaged, and no partial result is returned.
 */
#include "uninstlog/UninstallLogFile.h"

#include <cstring>

#include "package/Crc32.h"
#include "package/InOutError.h"
#include "win/Api.h"

namespace uninstlog {

namespace {

// The offsets leave no gaps: two strings of 128 bytes reach from 64 to 320, three 32-bit fields to
// 332, one flag byte to 333, 111 reserved bytes to 444 and the CRC to 448. Moving one breaks files
// already written.
constexpr std::size_t AppIdOffset = 64;
constexpr std::size_t AppNameOffset = 192;
constexpr std::size_t VersionOffset = 320;
constexpr std::size_t RecordCountOffset = 324;
constexpr std::size_t DataEndOffsetOffset = 328;
constexpr std::size_t FlagsOffset = 332;
constexpr std::size_t ReservedOffset = 333;
constexpr std::size_t CRCOffset = 444;

void Put32(std::string& bytes, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>(value >> (8 * i));
}

std::uint32_t Get32(std::string_view bytes, std::size_t at) {
  std::uint32_t value = 0;
  // The step through unsigned char stops sign extension; a byte of 0x80 could otherwise set the
  // higher bits too.
  for (int i = 0; i < 4; ++i) value |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
  return value;
}

std::string GetString(std::string_view bytes, std::size_t at) {
  std::string_view field = bytes.substr(at, LogHeaderStringSize);
  // Without a NUL, find gives npos and the whole 128 bytes are taken.
  return std::string(field.substr(0, field.find('\0')));
}

std::string ReadWholeFile(const std::string& fileName) {
  win::HANDLE file = win::CreateFile(fileName, win::GENERIC_READ, win::FILE_SHARE_READ, win::OPEN_EXISTING, 0);
  if (file == win::INVALID_HANDLE_VALUE) package::RaiseLastInOutError();
  std::string bytes;
  try {
    win::LONGLONG size = 0;
    if (!win::GetFileSizeEx(file, &size)) package::RaiseLastInOutError();
    bytes.resize(static_cast<std::size_t>(size));
    std::size_t done = 0;
    // Reads in pieces of at most 1 MiB and goes on from what each call delivered. A read of 0
    // means the file ended early, and the resize below drops the unfilled tail.
    while (done < bytes.size()) {
      win::DWORD read = 0;
      auto piece = static_cast<win::DWORD>(std::min<std::size_t>(bytes.size() - done, 1 << 20));
      if (!win::ReadFile(file, bytes.data() + done, piece, &read)) package::RaiseLastInOutError();
      if (read == 0) break;
      done += read;
    }
    bytes.resize(done);
  } catch (...) {
    win::CloseHandle(file);
    throw;
  }
  win::CloseHandle(file);
  return bytes;
}

}  // namespace

std::array<char, 64> LogFileIDBytes() {
  // Zero-filled, so that all 64 bytes can be compared, padding included.
  std::array<char, 64> id{};
  std::memcpy(id.data(), LogFileID.data(), LogFileID.size());
  return id;
}

std::string EncodeLogHeader(const TUninstallLogHeader& header) {
  std::string bytes(LogFileHeaderSize, '\0');
  std::memcpy(bytes.data(), header.ID.data(), header.ID.size());
  // Replaces as many bytes as it inserts, at most 127, so the length stays 448 and a NUL remains
  // at the end of the field: a 200-character id overwrites 127 bytes with its first 127.
  bytes.replace(AppIdOffset, std::min(header.AppId.size(), LogHeaderStringSize - 1), header.AppId, 0,
                LogHeaderStringSize - 1);
  bytes.replace(AppNameOffset, std::min(header.AppName.size(), LogHeaderStringSize - 1), header.AppName, 0,
                LogHeaderStringSize - 1);
  Put32(bytes, VersionOffset, static_cast<std::uint32_t>(header.Version));
  Put32(bytes, RecordCountOffset, static_cast<std::uint32_t>(header.RecordCount));
  Put32(bytes, DataEndOffsetOffset, static_cast<std::uint32_t>(header.DataEndOffset));
  bytes[FlagsOffset] = static_cast<char>(header.Flags);
  std::memcpy(bytes.data() + ReservedOffset, header.Reserved.data(), header.Reserved.size());
  Put32(bytes, CRCOffset, header.CRC);
  return bytes;
}

TUninstallLogHeader DecodeLogHeader(std::string_view bytes) {
  TUninstallLogHeader header;
  std::memcpy(header.ID.data(), bytes.data(), header.ID.size());
  header.AppId = GetString(bytes, AppIdOffset);
  header.AppName = GetString(bytes, AppNameOffset);
  header.Version = static_cast<std::int32_t>(Get32(bytes, VersionOffset));
  header.RecordCount = static_cast<std::int32_t>(Get32(bytes, RecordCountOffset));
  header.DataEndOffset = static_cast<std::int32_t>(Get32(bytes, DataEndOffsetOffset));
  header.Flags = static_cast<std::uint8_t>(bytes[FlagsOffset]);
  std::memcpy(header.Reserved.data(), bytes.data() + ReservedOffset, header.Reserved.size());
  header.CRC = Get32(bytes, CRCOffset);
  return header;
}

std::uint32_t LogHeaderCRC(std::string_view encoded) { return package::GetCRC32(encoded.data(), CRCOffset); }

TUninstallLogFileContents ReadUninstallLogFile(const std::string& fileName) {
  return ParseUninstallLogFile(ReadWholeFile(fileName), fileName);
}

TUninstallLogFileContents ParseUninstallLogFile(std::string_view bytes, const std::string& fileName) {
  auto damaged = [&](const std::string& what) {
    return EUninstallLogDamaged("The uninstall data file \"" + fileName + "\" is damaged: " + what + ".");
  };
  // Checked first, since DecodeLogHeader reads fixed offsets without checking.
  if (bytes.size() < LogFileHeaderSize) throw damaged("it is shorter than its header");
  TUninstallLogFileContents contents;
  contents.Header = DecodeLogHeader(std::string_view(bytes).substr(0, LogFileHeaderSize));
  const TUninstallLogHeader& header = contents.Header;
  if (header.ID != LogFileIDBytes()) throw damaged("it is not an uninstall log");
  if (header.CRC != LogHeaderAnyCRC && header.CRC != LogHeaderCRC(bytes.substr(0, LogFileHeaderSize))) throw damaged("its header checksum is wrong");
  // The first test settles the sign, so the cast in the second cannot turn a negative offset into
  // a huge one.
  if (header.DataEndOffset < static_cast<std::int32_t>(LogFileHeaderSize) ||
      static_cast<std::size_t>(header.DataEndOffset) > bytes.size())
    throw damaged("its data end lies outside the file");
  if (header.RecordCount < 0) throw damaged("its record count is negative");

  std::string stream;
  std::size_t pos = LogFileHeaderSize;
  const std::size_t end = static_cast<std::size_t>(header.DataEndOffset);
  while (pos < end) {
    if (end - pos < LogBlockHeaderSize) throw damaged("a block header at offset " + std::to_string(pos) + " is cut off");
    std::uint32_t size = Get32(bytes, pos);
    // The room left is found by subtraction only after the block header is known to fit, so it
    // cannot wrap: with 100 bytes left, the size may be at most 88.
    if (Get32(bytes, pos + 4) != ~size || size > LogBlockSize || end - pos - LogBlockHeaderSize < size)
      throw damaged("the block at offset " + std::to_string(pos) + " has a wrong size");
    std::string_view data = bytes.substr(pos + LogBlockHeaderSize, size);
    if (package::GetCRC32(data.data(), data.size()) != Get32(bytes, pos + 8))
      throw damaged("the block at offset " + std::to_string(pos) + " has a wrong checksum");
    stream += data;
    pos += LogBlockHeaderSize + size;
  }

  std::size_t at = 0;
  for (std::int32_t i = 0; i < header.RecordCount; ++i) {
    // The position stays within the stream, because each payload is checked before it is skipped;
    // a record with 5 bytes of data moves it on by 15.
    if (stream.size() - at < LogRecordHeaderSize) throw damaged("record " + std::to_string(i + 1) + " is missing");
    TStoredRecord record;
    record.Typ = static_cast<std::uint16_t>(static_cast<unsigned char>(stream[at]) |
                                            static_cast<unsigned char>(stream[at + 1]) << 8);
    record.ExtraValue = Get32(stream, at + 2);
    std::uint32_t payload = Get32(stream, at + 6);
    at += LogRecordHeaderSize;
    if (stream.size() - at < payload) throw damaged("record " + std::to_string(i + 1) + " is cut off");
    record.Data = stream.substr(at, payload);
    at += payload;
    contents.Records.push_back(std::move(record));
  }
  // The record count and the stream must end together.
  if (at != stream.size()) throw damaged("there are bytes after the last record");
  return contents;
}

}  // namespace uninstlog
