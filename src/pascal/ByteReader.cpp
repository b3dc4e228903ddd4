// The bounds-checked cursor and its writing counterpart.
#include "pascal/ByteReader.h"

#include <bit>
#include <cstring>

namespace pascal {

// Reads and writes the binary form of compiled scripts, low byte first. Reads go through Need,
// directly or by way of smaller reads, before they touch the data, and a failed check ends in
// Fail, which adds the current offset to the message. Wider fields are built from narrower ones,
// and ByteWriter mirrors the layout, so a change to one side needs the same change on the other.
void ByteReader::Fail(ErrorCode code, const std::string& what) const {
  throw ScriptRuntimeError(code, ErrorText(code) + ": " + what + " at byte " + std::to_string(offset_));
}

// Compares with what is left instead of adding count to the offset, so a huge count cannot wrap
// around.
void ByteReader::Need(std::size_t count) const {
  if (count > Left()) Fail(ErrorCode::UnexpectedEof, "data ends early");
}

std::uint8_t ByteReader::U8() {
  Need(1);
  return static_cast<std::uint8_t>(data_[offset_++]);
}

std::uint16_t ByteReader::U16() {
  std::uint16_t lo = U8();
  return static_cast<std::uint16_t>(lo | (U8() << 8));
}

std::uint32_t ByteReader::U32() {
  Need(4);
  std::uint32_t v = 0;
  // The inner cast to an unsigned byte prevents sign extension, which would set all the higher
  // bits for bytes from 0x80 up.
  for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(static_cast<std::uint8_t>(data_[offset_ + i])) << (8 * i);
  offset_ += 4;
  return v;
}

std::uint64_t ByteReader::U64() {
  // Two statements fix the order of the reads; within one expression the compiler could fetch the
  // halves either way round.
  std::uint64_t lo = U32();
  return lo | (static_cast<std::uint64_t>(U32()) << 32);
}

double ByteReader::F64() { return std::bit_cast<double>(U64()); }

// Returns a view into the reader's data, not a copy, so it is valid only as long as that data.
std::string_view ByteReader::Bytes(std::size_t count) {
  Need(count);
  std::string_view r = data_.substr(offset_, count);
  offset_ += count;
  return r;
}

std::string ByteReader::String() {
  std::uint32_t length = U32();
  return std::string(Bytes(length));
}

std::uint32_t ByteReader::Count(std::size_t minItemSize) {
  std::uint32_t n = U32();
  // Dividing avoids the overflow that n * minItemSize could have. With 10 bytes left and items of
  // 4, a count of 3 fails.
  if (minItemSize > 0 && n > Left() / minItemSize) Fail(ErrorCode::UnexpectedEof, "count beyond the data");
  return n;
}

std::int32_t ByteReader::Leb() {
  std::int64_t result = 0;
  int shift = 0;
  std::uint8_t byte = 0;
  do {
    // Five groups of 7 bits are the most allowed, which leaves room for the padded jump targets
    // that ProcGen::Patch writes.
    if (shift >= 35) Fail(ErrorCode::InvalidOperand, "operand too long");
    byte = U8();
    result |= static_cast<std::int64_t>(byte & 0x7F) << shift;
    shift += 7;
  } while (byte & 0x80);
  // Bit 0x40 of the last byte is the sign. The single byte 0x7F gives 127 - 128 = -1.
  if (byte & 0x40) result -= std::int64_t{1} << shift;
  if (result < INT32_MIN || result > INT32_MAX) Fail(ErrorCode::InvalidOperand, "operand out of range");
  return static_cast<std::int32_t>(result);
}

void ByteWriter::U16(std::uint16_t v) {
  U8(static_cast<std::uint8_t>(v));
  U8(static_cast<std::uint8_t>(v >> 8));
}

void ByteWriter::U32(std::uint32_t v) {
  for (int i = 0; i < 4; ++i) U8(static_cast<std::uint8_t>(v >> (8 * i)));
}

void ByteWriter::U64(std::uint64_t v) {
  U32(static_cast<std::uint32_t>(v));
  U32(static_cast<std::uint32_t>(v >> 32));
}

void ByteWriter::F64(double v) { U64(std::bit_cast<std::uint64_t>(v)); }

void ByteWriter::String(std::string_view s) {
  U32(static_cast<std::uint32_t>(s.size()));
  out_.append(s);
}

void ByteWriter::Leb(std::int64_t v) {
  bool more = true;
  while (more) {
    std::uint8_t byte = v & 0x7F;
    v >>= 7;
    // Stops once the rest is pure sign and the byte's bit 0x40 agrees with it. 64 therefore takes
    // two bytes, C0 00, since 40 alone would read back as -64.
    if ((v == 0 && !(byte & 0x40)) || (v == -1 && (byte & 0x40)))
      more = false;
    else
      byte |= 0x80;
    U8(byte);
  }
}

}  // namespace pascal
