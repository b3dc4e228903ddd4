/*
 * Builds compressed blocks with the packbuild writer and reads them back through InitBlockRead,
 * ReadBlockData and EndBlockRead. A block is a 9-byte header (CRC, stored size, compression flag)
 * followed by chunks of up to 4096 bytes, each led by its own 4-byte CRC. Each test writes a
 * block, sound or damaged, to one file in a temporary prefix, and the fixture keeps that file's
 * handle and the reader state that the three calls share. Damage must surface as one fixed error
 * text, while a failing read call must surface as an I/O error.
 */
#include "package/CompressedBlock.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "package/Crc32.h"
#include "package/InOutError.h"
#include "package/ZlibErrors.h"
#include "packbuild/CompressedBlockWriter.h"
#include "packbuild/FileDataCompressors.h"
#include "support/TempPrefix.h"
#include "win/Api.h"
#include "win/FaultInjectingHost.h"

namespace {

using packbuild::TBlockCompression;

constexpr const char* CorruptedText = "zlib: Compressed data is corrupted";

// Bytes zlib cannot shrink, so that a compressed block has as many chunks as
// a stored one.
std::string RandomBytes(std::size_t size, unsigned seed = 1) {
  // The seed is fixed, so a failing case gives the same bytes on the next run.
  std::mt19937 generator(seed);
  std::string bytes(size, '\0');
  for (char& byte : bytes) byte = static_cast<char>(generator() & 0xFF);
  return bytes;
}

// The block with its header's stored size and CRC made to fit its length
// again, so that only the damage under test is left to find.
std::string Resealed(std::string block) {
  // The stored size counts what follows the header. A block of 4113 bytes gives 4113 - 9 = 4104,
  // or 0x1008, written low byte first as 08 10 00 00.
  auto storedSize = static_cast<win::DWORD>(block.size() - package::BlockHeaderSize);
  for (int i = 0; i < 4; ++i) block[4 + i] = static_cast<char>(storedSize >> 8 * i & 0xFF);
  // The CRC covers the four size bytes and the flag byte after them, so it has to be computed
  // after the size has been patched.
  win::DWORD crc = package::GetCRC32(block.data() + 4, 5);
  for (int i = 0; i < 4; ++i) block[i] = static_cast<char>(crc >> 8 * i & 0xFF);
  return block;
}

const char* Name(TBlockCompression compression) {
  return compression == TBlockCompression::Zlib ? "zlib" : "stored";
}

// Expects statement to raise exactly the corrupted-data error.
#define EXPECT_CORRUPTED(statement)                                \
  try {                                                            \
    statement;                                                     \
    ADD_FAILURE() << "no error from " #statement;                  \
  } catch (const package::EZlibDataError& error) {                 \
    EXPECT_STREQ(error.what(), CorruptedText) << "from " #statement; \
  }

class CompressedBlockTest : public testing::Test {
 protected:
  // The body of a destructor runs before the members are destroyed, so the handle is closed while
  // Prefix still exists.
  ~CompressedBlockTest() override { Close(); }

  // Writes bytes to C:\x.bin and opens it for reading at offset 0.
  void Open(const std::string& bytes) {
    // Tests call Open repeatedly in loops; the previous handle must go before the same file is
    // rewritten.
    Close();
    // The stream is a temporary, destroyed at the end of this statement, so the bytes are flushed
    // and the file is closed before CreateFile opens it.
    std::ofstream(Prefix.HostPath("drive_c/x.bin"), std::ios::binary | std::ios::trunc) << bytes;
    File = win::CreateFile("C:\\x.bin", win::GENERIC_READ, win::FILE_SHARE_READ, win::OPEN_EXISTING);
    ASSERT_NE(File, win::INVALID_HANDLE_VALUE);
  }

  void Close() {
    if (File != win::INVALID_HANDLE_VALUE) win::CloseHandle(File);
    File = win::INVALID_HANDLE_VALUE;
  }

  // Moving by 0 from the current position changes nothing and returns the offset, which shows
  // where the reader has left the file.
  win::DWORD Position() { return win::SetFilePointer(File, 0, nullptr, win::FILE_CURRENT); }

  // Reads count payload bytes in requests of at most piece bytes.
  std::string Read(win::DWORD count, win::DWORD piece) {
    // A count of 10000 in pieces of 4096 makes requests of 4096, 4096 and 1808 bytes. A count of 0
    // makes no request at all. The piece must not be 0, or the loop would not advance.
    std::string data(count, '\0');
    for (win::DWORD done = 0; done < count; done += std::min(piece, count - done))
      package::ReadBlockData(Reader, data.data() + done, std::min(piece, count - done));
    return data;
  }

  cvtest::TempPrefix Prefix;
  win::HANDLE File = win::INVALID_HANDLE_VALUE;
  package::TCompressedBlockReader Reader;
};

TEST_F(CompressedBlockTest, GivesBackWhatTheWriterStoredAndNothingMore) {
  // The sizes lie on both sides of the 4096-byte chunk limit, plus an empty payload and one of
  // three chunks. Stored, 10000 bytes take 9 + 3 * 4 + 10000 = 10021 bytes in the file.
  const win::DWORD sizes[] = {0, 1, 4095, 4096, 4097, 10000};
  // Requests smaller than a chunk, equal to one and spanning several must give the same bytes.
  const win::DWORD pieces[] = {1, 4095, 4096, 5000, 10000};
  for (TBlockCompression compression : {TBlockCompression::Stored, TBlockCompression::Zlib}) {
    for (win::DWORD size : sizes) {
      // Using the size as the seed gives each size different content.
      const std::string payload = RandomBytes(size, size);
      const std::string block = packbuild::MakeCompressedBlock(payload, compression);
      for (win::DWORD piece : pieces) {
        SCOPED_TRACE(std::string(Name(compression)) + " payload " + std::to_string(size) + " in pieces of " +
                     std::to_string(piece));
        Open(block);
        package::InitBlockRead(File, Reader);
        EXPECT_EQ(Read(size, piece), payload);
        char extra;
        // One byte past the payload must raise the error. EndBlockRead is still called afterwards
        // and must leave the file at the end of the block.
        EXPECT_CORRUPTED(package::ReadBlockData(Reader, &extra, 1));
        package::EndBlockRead(Reader);
        EXPECT_EQ(Position(), block.size());
      }
    }
  }
}

TEST_F(CompressedBlockTest, EndBlockReadLandsOnTheNextBlockAfterAnyPartialRead) {
  // The 64 bytes in front keep the first block away from offset 0, so a reader that took block
  // positions from the start of the file would fail here.
  const std::string id(64, 'I');
  const std::string first = RandomBytes(10000, 7), second = RandomBytes(4097, 8);
  const std::string firstBlock = packbuild::MakeCompressedBlock(first, TBlockCompression::Zlib);
  const std::string file = id + firstBlock + packbuild::MakeCompressedBlock(second, TBlockCompression::Stored) +
                           packbuild::MakeCompressedBlock("", TBlockCompression::Zlib);
  // The partial reads stop before, at and after a multiple of 4096, and just before and at the end
  // of the payload.
  for (win::DWORD firstRead : {0u, 1u, 4095u, 4096u, 4097u, 9999u, 10000u}) {
    for (win::DWORD secondRead : {0u, 1u, 4096u, 4097u}) {
      SCOPED_TRACE("read " + std::to_string(firstRead) + " then " + std::to_string(secondRead));
      Open(file);
      // InitBlockRead starts at the current file position, so the bytes in front must be skipped
      // by hand.
      win::SetFilePointer(File, static_cast<win::LONG>(id.size()), nullptr, win::FILE_BEGIN);
      package::InitBlockRead(File, Reader);
      // 3000 does not divide 4096, so the requests do not line up with chunk borders.
      EXPECT_EQ(Read(firstRead, 3000), first.substr(0, firstRead));
      package::EndBlockRead(Reader);
      // However little was read, the file must stand at the second block, because the next
      // InitBlockRead takes its header from there.
      EXPECT_EQ(Position(), id.size() + firstBlock.size());

      package::InitBlockRead(File, Reader);
      // The same Reader serves all three blocks, so leftovers from the first would show up as
      // wrong data here.
      EXPECT_EQ(Read(secondRead, 4096), second.substr(0, secondRead));
      package::EndBlockRead(Reader);
      package::InitBlockRead(File, Reader);
      package::EndBlockRead(Reader);
      EXPECT_EQ(Position(), file.size());
    }
  }
}

TEST_F(CompressedBlockTest, AnEmptyStoredBlockGivesNoDataAndEndsAfterItsHeader) {
  // The bytes after the block would be handed out as payload if the reader ignored the stored size
  // of 0.
  Open(packbuild::MakeCompressedBlock("", TBlockCompression::Stored) + "next");
  package::InitBlockRead(File, Reader);
  char byte;
  EXPECT_CORRUPTED(package::ReadBlockData(Reader, &byte, 1));
  package::EndBlockRead(Reader);
  EXPECT_EQ(Position(), 9u);
}

TEST_F(CompressedBlockTest, EveryFlippedBitOfTheHeaderOrAChunkIsDetected) {
  // The text has 60 characters, so the stored block has 9 + 4 + 60 = 73 bytes and 584 bits to
  // flip.
  const std::string payload = "A small payload of one chunk, long enough to have some bits.";
  for (TBlockCompression compression : {TBlockCompression::Stored, TBlockCompression::Zlib}) {
    const std::string block = packbuild::MakeCompressedBlock(payload, compression);
    for (std::size_t bit = 0; bit < block.size() * 8; ++bit) {
      SCOPED_TRACE(std::string(Name(compression)) + " bit " + std::to_string(bit));
      std::string damaged = block;
      // Bit 77, for example, is in byte 77 / 8 = 9, the first byte of the chunk's CRC, with the
      // mask 1 << 5.
      damaged[bit / 8] = static_cast<char>(damaged[bit / 8] ^ (1 << bit % 8));
      Open(damaged);
      // Opening and reading form one statement here, so the test leaves open which of the two
      // reports a given bit.
      EXPECT_CORRUPTED({
        package::InitBlockRead(File, Reader);
        Read(static_cast<win::DWORD>(payload.size()), 4096);
      });
    }
  }
}

TEST_F(CompressedBlockTest, ATruncatedFileFailsWhenTheBlockIsOpened) {
  // Random bytes do not shrink, so 5000 of them still need a second chunk after compression.
  const std::string block = packbuild::MakeCompressedBlock(RandomBytes(5000), TBlockCompression::Zlib);
  // The cuts leave no header, a header one byte short, a header alone, the header with the first
  // CRC, the header with one whole chunk (9 + 4 + 4096 = 4109), and a block lacking just its last
  // byte.
  for (std::size_t size : {std::size_t{0}, std::size_t{8}, std::size_t{9}, std::size_t{13}, std::size_t{4109},
                           block.size() - 1}) {
    SCOPED_TRACE("cut to " + std::to_string(size));
    Open(block.substr(0, size));
    // The error must come from opening, before any payload is requested, even when the first chunk
    // is complete.
    EXPECT_CORRUPTED(package::InitBlockRead(File, Reader));
  }
}

TEST_F(CompressedBlockTest, AStoredPayloadThatEndsBeforeTheRequestIsCorrupted) {
  const std::string payload = RandomBytes(5000);
  Open(packbuild::MakeCompressedBlock(payload, TBlockCompression::Stored));
  package::InitBlockRead(File, Reader);
  // This leaves one byte of payload. Asking for two must then fail instead of returning a short
  // count.
  EXPECT_EQ(Read(4999, 4999), payload.substr(0, 4999));
  char two[2];
  EXPECT_CORRUPTED(package::ReadBlockData(Reader, two, 2));
}

TEST_F(CompressedBlockTest, AChunkTooShortToHoldDataIsCorrupted) {
  // Four bytes after the first chunk: room for a CRC but no data.
  Open(Resealed(packbuild::FrameCompressedBlock(RandomBytes(4096), false) + "abcd"));
  package::InitBlockRead(File, Reader);
  // The first chunk is sound and must be read without an error, so that the failure below belongs
  // to the four bytes after it.
  EXPECT_EQ(Read(4096, 4096).size(), 4096u);
  char byte;
  EXPECT_CORRUPTED(package::ReadBlockData(Reader, &byte, 1));
}

// The zlib stream, not the block, is what runs short or goes wrong here; the
// chunks are sound, so only the reader's reading of inflate can tell.
TEST_F(CompressedBlockTest, AZlibStreamThatEndsEarlyOrCannotBeInflatedIsCorrupted) {
  const std::string payload = RandomBytes(10000);
  const std::string stream = packbuild::ZlibCompress(payload);
  std::string withDictionary(64, '\0');
  {
    z_stream deflater{};
    // This stream is made by hand because it needs a preset dictionary, which has to be set after
    // deflateInit and before the first deflate call. Its header then says that inflate needs the
    // dictionary, and the reader has none to give.
    deflateInit(&deflater, 9);
    deflateSetDictionary(&deflater, reinterpret_cast<const Bytef*>("dictionary"), 10);
    deflater.next_in = reinterpret_cast<Bytef*>(const_cast<char*>("data"));
    deflater.avail_in = 4;
    deflater.next_out = reinterpret_cast<Bytef*>(withDictionary.data());
    deflater.avail_out = 64;
    deflate(&deflater, Z_FINISH);
    // avail_out is the unused part of the 64 bytes, so the difference is the length of the stream.
    withDictionary.resize(64 - deflater.avail_out);
    deflateEnd(&deflater);
  }
  struct Case {
    const char* What;
    std::string Stream;
    win::DWORD Request;
  };
  // A zlib stream starts with a 2-byte header and ends with a 4-byte Adler-32. Cutting 8 bytes
  // therefore removes the check value and 4 bytes of the deflate data before it. The requests are
  // no larger than needed to reach the fault.
  const Case cases[] = {
      {"cut after its header", stream.substr(0, 2), 1},
      {"cut in the middle", stream.substr(0, stream.size() / 2), 10000},
      {"cut before its last data", stream.substr(0, stream.size() - 8), 10000},
      {"read beyond its end", stream, 10001},
      {"needing a dictionary", withDictionary, 4},
      {"not zlib", RandomBytes(100), 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    // FrameCompressedBlock wraps the stream as it is and gives it valid CRCs; true marks the block
    // as compressed. Opening it must succeed, so that call stands outside the expectation.
    Open(packbuild::FrameCompressedBlock(c.Stream, true));
    package::InitBlockRead(File, Reader);
    EXPECT_CORRUPTED(Read(c.Request, c.Request));
  }
}

TEST_F(CompressedBlockTest, ABlockThatFailedGivesNoMoreData) {
  // Two full chunks, so that a sound one follows the damaged one.
  const std::string payload = RandomBytes(8192);
  std::string block = packbuild::MakeCompressedBlock(payload, TBlockCompression::Stored);
  // Past the 9-byte header and the 4-byte CRC, this changes byte 100 of the first chunk's data.
  block[9 + 4 + 100] ^= 1;
  Open(block);
  package::InitBlockRead(File, Reader);
  char data[10];
  EXPECT_CORRUPTED(package::ReadBlockData(Reader, data, 10));
  // The next chunk is sound, but handing it out would skip the damaged one.
  EXPECT_CORRUPTED(package::ReadBlockData(Reader, data, 10));
}

TEST_F(CompressedBlockTest, AFailedReadIsAnInOutErrorNotDamage) {
  const std::string payload = RandomBytes(100);
  Open(packbuild::MakeCompressedBlock(payload, TBlockCompression::Zlib));
  // The fault injector takes over the host that was installed before. The file is opened first,
  // and the reference is taken before the pointer is moved away, since faulty is empty afterwards.
  auto faulty = std::make_unique<win::FaultInjectingHost>(win::InstallHost(nullptr));
  win::FaultInjectingHost& host = *faulty;
  win::InstallHost(std::move(faulty));

  host.FailCall(win::HostCall::ReadFile, 1, win::ERROR_CRC);
  try {
    package::InitBlockRead(File, Reader);
    ADD_FAILURE() << "no error";
  } catch (const package::EInOutError& error) {
    EXPECT_EQ(error.ErrorCode, win::ERROR_CRC);
    // rfind with position 0 matches only at the start, so this checks the beginning of the message
    // and leaves the rest free.
    EXPECT_EQ(std::string(error.what()).rfind("I/O error 23", 0), 0u) << error.what();
  }

  // Back to the start of the block, so that opening it again finds the whole header.
  win::SetFilePointer(File, 0, nullptr, win::FILE_BEGIN);
  package::InitBlockRead(File, Reader);
  host.FailCall(win::HostCall::ReadFile, 2, win::ERROR_READ_FAULT);  // the chunk's data after its CRC
  char byte;
  EXPECT_THROW(package::ReadBlockData(Reader, &byte, 1), package::EInOutError);
}

}  // namespace
