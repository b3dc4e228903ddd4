// The setup data's blocks come from a package file that anyone may have
// damaged. The input is such a file, one or two blocks long. The reader must
// either hand out exactly the bytes the block holds or raise the corrupted-
// data error, never anything else, and EndBlockRead must land on the second
// block. What a block holds is worked out here from its layout alone.
// Random changes rarely keep a CRC right, so each input is also read with
// its CRCs made to fit, to reach the checks behind them.
#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "package/CompressedBlock.h"
#include "package/ZlibErrors.h"
#include "win/Api.h"
#include "win/prefix/PrefixHost.h"

namespace {

constexpr std::size_t OutputLimit = 1 << 20;  // a small input may inflate a long way

// A prefix in a temporary directory with its host installed, for the whole process.
class TFuzzPrefix {
 public:
  TFuzzPrefix() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/cvfuzz-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (!mkdtemp(name.data())) std::abort();
    Directory = name.data();
    win::InstallHost(win::prefix::OpenPrefixHost(win::prefix::PrefixLayout{Directory + "/prefix", "fuzzer"},
                                                 win::prefix::PrefixHostOptions{}));
  }
  TFuzzPrefix(const TFuzzPrefix&) = delete;
  TFuzzPrefix& operator=(const TFuzzPrefix&) = delete;
  ~TFuzzPrefix() {
    win::InstallHost(nullptr);
    std::error_code ignored;
    std::filesystem::remove_all(Directory, ignored);
  }

  std::string HostPath(const std::string& relative) const { return Directory + "/prefix/" + relative; }

 private:
  std::string Directory;
};

std::uint32_t LittleEndian32(std::string_view bytes, std::size_t offset) {
  std::uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = value << 8 | static_cast<unsigned char>(bytes[offset + i]);
  return value;
}

std::uint32_t Crc(std::string_view bytes) {
  return static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(bytes.data()), bytes.size()));
}

struct TExpectedBlock {
  bool HeaderSound = false;
  std::size_t End = 0;      // file offset after the block
  // What the sound chunks give, up to OutputLimit; no more can be read.
  std::string Output;
  // Every chunk sound, the payload ends within the block, Output not cut:
  // all of Output can be read.
  bool Complete = false;
};

// The payload of a zlib stream as far as it goes; true when it reached its end.
bool InflateAll(const std::string& stream, std::string& output) {
  z_stream inflater{};
  if (inflateInit(&inflater) != Z_OK) std::abort();
  output.assign(OutputLimit, '\0');
  inflater.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(stream.data()));
  inflater.avail_in = static_cast<uInt>(stream.size());
  inflater.next_out = reinterpret_cast<Bytef*>(output.data());
  inflater.avail_out = static_cast<uInt>(output.size());
  int code = inflate(&inflater, Z_NO_FLUSH);
  output.resize(inflater.total_out);
  inflateEnd(&inflater);
  return code == Z_STREAM_END;
}

TExpectedBlock Expect(std::string_view file, std::size_t offset) {
  TExpectedBlock expected;
  if (file.size() < offset || file.size() - offset < 9) return expected;
  std::string_view header = file.substr(offset, 9);
  std::uint32_t storedSize = LittleEndian32(header, 4);
  if (LittleEndian32(header, 0) != Crc(header.substr(4)) || storedSize > file.size() - offset - 9) return expected;
  expected.HeaderSound = true;
  expected.End = offset + 9 + storedSize;

  std::string_view stored = file.substr(offset + 9, storedSize);
  std::string data;
  bool chunksSound = true;
  while (!stored.empty()) {
    std::size_t size = stored.size() > 4 ? std::min<std::size_t>(stored.size() - 4, 4096) : 0;
    if (size == 0 || LittleEndian32(stored, 0) != Crc(stored.substr(4, size))) {
      chunksSound = false;
      break;
    }
    data += stored.substr(4, size);
    stored.remove_prefix(4 + size);
  }
  bool ended = true;
  if (header[8] != 0) {
    ended = InflateAll(data, expected.Output);
  } else {
    expected.Output = data.substr(0, OutputLimit);
  }
  expected.Complete = chunksSound && ended && expected.Output.size() < OutputLimit;
  return expected;
}

// Request sizes that change with the input: mostly small, sometimes several chunks.
class TRequestSizes {
 public:
  explicit TRequestSizes(std::uint32_t seed) : State(seed | 1) {}
  win::DWORD Next() {
    State = State * 1103515245u + 12345u;
    std::uint32_t value = State >> 8;
    return value % 4 == 0 ? 1 + value % 10000 : 1 + value % 64;
  }

 private:
  std::uint32_t State;
};

void PutLittleEndian32(std::string& bytes, std::size_t offset, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[offset + i] = static_cast<char>(value >> 8 * i & 0xFF);
}

// The file with both blocks made to fit it: a stored size no longer than the
// rest of the file, and every CRC of headers and chunks right.
std::string Resealed(std::string bytes) {
  std::size_t offset = 0;
  for (int block = 0; block < 2 && bytes.size() >= offset + 9; ++block) {
    std::size_t end = std::min<std::size_t>(bytes.size(), offset + 9 + LittleEndian32(bytes, offset + 4));
    PutLittleEndian32(bytes, offset + 4, static_cast<std::uint32_t>(end - offset - 9));
    PutLittleEndian32(bytes, offset, Crc(std::string_view(bytes).substr(offset + 4, 5)));
    for (std::size_t chunk = offset + 9; chunk + 4 < end; chunk += 4 + 4096) {
      std::size_t size = std::min<std::size_t>(end - chunk - 4, 4096);
      PutLittleEndian32(bytes, chunk, Crc(std::string_view(bytes).substr(chunk + 4, size)));
    }
    offset = end;
  }
  return bytes;
}

void CheckBlock(win::HANDLE file, const TExpectedBlock& expected, TRequestSizes& sizes) {
  package::TCompressedBlockReader reader;
  try {
    package::InitBlockRead(file, reader);
  } catch (const package::EZlibDataError&) {
    if (expected.HeaderSound) std::abort();
    return;
  }
  if (!expected.HeaderSound) std::abort();

  std::vector<char> buffer;
  std::size_t position = 0;
  while (true) {
    win::DWORD count = sizes.Next();
    if (expected.Output.size() == OutputLimit && position + count > OutputLimit) {
      // What lies beyond the limit is not known here.
      if (position == OutputLimit) break;
      count = static_cast<win::DWORD>(OutputLimit - position);
    }
    buffer.resize(count);
    try {
      package::ReadBlockData(reader, buffer.data(), count);
    } catch (const package::EZlibDataError&) {
      if (expected.Complete && position + count <= expected.Output.size()) std::abort();
      break;
    }
    if (position + count > expected.Output.size()) std::abort();
    if (std::memcmp(buffer.data(), expected.Output.data() + position, count) != 0) std::abort();
    position += count;
  }
  package::EndBlockRead(reader);
  if (win::SetFilePointer(file, 0, nullptr, win::FILE_CURRENT) != expected.End) std::abort();
}

void CheckFile(const TFuzzPrefix& prefix, std::string_view bytes) {
  std::ofstream(prefix.HostPath("drive_c/fuzz.bin"), std::ios::binary | std::ios::trunc)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  win::HANDLE file = win::CreateFile("C:\\fuzz.bin", win::GENERIC_READ, win::FILE_SHARE_READ, win::OPEN_EXISTING);
  if (file == win::INVALID_HANDLE_VALUE) std::abort();
  TRequestSizes sizes(Crc(bytes));
  TExpectedBlock first = Expect(bytes, 0);
  CheckBlock(file, first, sizes);
  if (first.HeaderSound) CheckBlock(file, Expect(bytes, first.End), sizes);
  win::CloseHandle(file);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static TFuzzPrefix prefix;
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  CheckFile(prefix, bytes);
  CheckFile(prefix, Resealed(std::string(bytes)));
  return 0;
}
