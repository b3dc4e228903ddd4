/*
 * Turns a list of strings into the bytes of a log record and back. Encoding writes a length prefix
 * before the bytes of each string and one closing marker; decoding walks the same layout with a
 * shared position and stops at the marker or at the first length the data cannot satisfy.
 */
#include "uninstlog/StringListEncoding.h"

#include <cstdint>

namespace uninstlog {

namespace {

constexpr unsigned char Prefix16 = 0xFD;
constexpr unsigned char Prefix32 = 0xFE;
constexpr unsigned char EndOfList = 0xFF;

void AppendLittleEndian(std::string& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out += static_cast<char>(value >> (8 * i));
}

// The length of the next string, or false at the end of the list or of data.
bool ReadLength(std::string_view data, std::size_t& pos, std::size_t& length) {
  if (pos >= data.size()) return false;
  auto first = static_cast<unsigned char>(data[pos++]);
  if (first == EndOfList) return false;
  // A first byte up to 252 is the length itself; 0xFD and 0xFE announce 2 or 4 length bytes, so FD
  // 2C 01 reads as 300.
  int bytes = first == Prefix16 ? 2 : first == Prefix32 ? 4 : 0;
  if (bytes == 0) {
    length = first;
    return true;
  }
  if (data.size() - pos < static_cast<std::size_t>(bytes)) return false;
  length = 0;
  for (int i = 0; i < bytes; ++i) length |= static_cast<std::size_t>(static_cast<unsigned char>(data[pos + i])) << (8 * i);
  pos += bytes;
  return true;
}

}  // namespace

std::string EncodeStringList(const std::vector<std::string>& strings) {
  std::string out;
  for (const std::string& s : strings) {
    // 252 is 0xFC, the last value below the three marker bytes.
    if (s.size() <= 252) {
      out += static_cast<char>(s.size());
    } else if (s.size() <= 0xFFFF) {
      out += static_cast<char>(Prefix16);
      AppendLittleEndian(out, static_cast<std::uint32_t>(s.size()), 2);
    } else {
      out += static_cast<char>(Prefix32);
      AppendLittleEndian(out, static_cast<std::uint32_t>(s.size()), 4);
    }
    out += s;
  }
  out += static_cast<char>(EndOfList);
  return out;
}

std::vector<std::string> DecodeStringList(std::string_view data, std::size_t count) {
  // Sized up front, so stopping early leaves the remaining entries empty.
  std::vector<std::string> strings(count);
  std::size_t pos = 0;
  for (std::size_t i = 0; i < count; ++i) {
    std::size_t length = 0;
    if (!ReadLength(data, pos, length) || data.size() - pos < length) break;
    strings[i] = std::string(data.substr(pos, length));
    pos += length;
  }
  return strings;
}

}  // namespace uninstlog
