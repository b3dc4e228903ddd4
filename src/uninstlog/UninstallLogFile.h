// The uninstall data file: a 448-byte header, then the records as a byte
// stream cut into blocks of at most 4096 bytes, each with a size, its
// complement and a CRC-32. The separate uninstaller reads this file, so the
// layout is fixed to the byte.
#pragma once

#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace uninstlog {

inline constexpr std::string_view LogFileID = "Corvantile Uninstall Log (b)";
inline constexpr std::size_t LogFileHeaderSize = 448;
inline constexpr std::size_t LogRecordHeaderSize = 10;
inline constexpr std::size_t LogBlockHeaderSize = 12;
inline constexpr std::size_t LogBlockSize = 4096;
inline constexpr std::size_t LogHeaderStringSize = 128;  // AppId and AppName, NUL included
// Accepted in place of a computed header CRC.
inline constexpr std::uint32_t LogHeaderAnyCRC = 0x11111111;

struct TUninstallLogHeader {
  std::array<char, 64> ID{};
  std::string AppId;
  std::string AppName;
  std::int32_t Version = 0;
  std::int32_t RecordCount = 0;
  std::int32_t DataEndOffset = 0;
  std::uint8_t Flags = 0;
  std::array<char, 111> Reserved{};
  std::uint32_t CRC = 0;
};

// The 448 bytes; the strings cut to 127 characters, CRC as stored in header.
std::string EncodeLogHeader(const TUninstallLogHeader& header);
// Bytes exactly LogFileHeaderSize long; nothing is checked.
TUninstallLogHeader DecodeLogHeader(std::string_view bytes);
// CRC-32 of bytes 0 to 443 of an encoded header.
std::uint32_t LogHeaderCRC(std::string_view encoded);
std::array<char, 64> LogFileIDBytes();

struct TStoredRecord {
  std::uint16_t Typ = 0;
  std::uint32_t ExtraValue = 0;
  std::string Data;
  friend bool operator==(const TStoredRecord&, const TStoredRecord&) = default;
};

struct TUninstallLogFileContents {
  TUninstallLogHeader Header;
  std::vector<TStoredRecord> Records;
};

class EUninstallLogDamaged : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Reads a whole data file (a Windows path). Raises EUninstallLogDamaged,
// naming the file and what is wrong, for a file that is not a sound log;
// file errors are package::EInOutError.
TUninstallLogFileContents ReadUninstallLogFile(const std::string& fileName);
// The same for the file's bytes; fileName only names it in the error.
TUninstallLogFileContents ParseUninstallLogFile(std::string_view bytes, const std::string& fileName);

}  // namespace uninstlog
