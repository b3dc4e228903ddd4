// Where the setup data reader takes its bytes from: an open compressed block
// in the engine, a byte string in tests and in the fuzz target. Either way a
// source delivers exactly the bytes asked for or raises the corrupted-data
// error, so the reader never sees a short read.
#pragma once

#include <cstdint>
#include <string_view>

#include "package/CompressedBlock.h"

namespace package {

class TRecordSource {
 public:
  TRecordSource() = default;
  TRecordSource(const TRecordSource&) = delete;
  TRecordSource& operator=(const TRecordSource&) = delete;
  virtual ~TRecordSource() = default;

  // Fills buffer with count bytes, or raises EZlibDataError when fewer are left.
  virtual void Read(void* buffer, std::uint32_t count) = 0;
};

// The payload of an open block, through ReadBlockData.
class TBlockRecordSource final : public TRecordSource {
 public:
  explicit TBlockRecordSource(TCompressedBlockReader& reader) : Reader(reader) {}
  void Read(void* buffer, std::uint32_t count) override;

 private:
  TCompressedBlockReader& Reader;
};

// A payload already in memory; the bytes must outlive the source.
class TMemoryRecordSource final : public TRecordSource {
 public:
  explicit TMemoryRecordSource(std::string_view bytes) : Bytes(bytes) {}
  void Read(void* buffer, std::uint32_t count) override;
  std::size_t Remaining() const { return Bytes.size() - Position; }

 private:
  std::string_view Bytes;
  std::size_t Position = 0;
};

}  // namespace package
