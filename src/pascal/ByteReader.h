// A bounds-checked cursor over compiled code or debug data: explicit
// little-endian fields, counts checked against what is left before they
// drive an allocation. A read past the end raises UnexpectedEof, naming the
// offset.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "pascal/ScriptError.h"

namespace pascal {

class ByteReader {
 public:
  explicit ByteReader(std::string_view data) : data_(data) {}

  std::size_t Offset() const { return offset_; }
  std::size_t Left() const { return data_.size() - offset_; }
  bool AtEnd() const { return offset_ == data_.size(); }

  std::uint8_t U8();
  std::uint16_t U16();
  std::uint32_t U32();
  std::int32_t I32() { return static_cast<std::int32_t>(U32()); }
  std::uint64_t U64();
  std::int64_t I64() { return static_cast<std::int64_t>(U64()); }
  double F64();
  std::string_view Bytes(std::size_t count);
  std::string String();  // u32 length, then the bytes
  // A count of items that take at least minItemSize bytes each.
  std::uint32_t Count(std::size_t minItemSize);
  // Signed LEB128 that fits 32 bits.
  std::int32_t Leb();

  [[noreturn]] void Fail(ErrorCode code, const std::string& what) const;

 private:
  void Need(std::size_t count) const;

  std::string_view data_;
  std::size_t offset_ = 0;
};

// The writing side, for the compiler.
class ByteWriter {
 public:
  void U8(std::uint8_t v) { out_.push_back(static_cast<char>(v)); }
  void U16(std::uint16_t v);
  void U32(std::uint32_t v);
  void I32(std::int32_t v) { U32(static_cast<std::uint32_t>(v)); }
  void U64(std::uint64_t v);
  void I64(std::int64_t v) { U64(static_cast<std::uint64_t>(v)); }
  void F64(double v);
  void String(std::string_view s);
  void Bytes(std::string_view s) { out_.append(s); }
  void Leb(std::int64_t v);

  std::size_t Size() const { return out_.size(); }
  std::string& Data() { return out_; }

 private:
  std::string out_;
};

}  // namespace pascal
