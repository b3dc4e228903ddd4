/*
 * Runs the zlib and bzip2 decompressors through their common interface, and the bzip2 heap on its
 * own. The packbuild compressors make the streams, and TSource hands them over through the read
 * callback in pieces of a chosen size. The tests vary the pieces on both sides, reuse a
 * decompressor through Reset after success and failure, and check that damage, a heap that is too
 * small and a failed allocation raise different errors. Switching to a new stream takes two steps:
 * Restart on the source, then Reset on the decompressor.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <new>
#include <random>
#include <string>

#include "package/BZDecompressor.h"
#include "package/BZHeap.h"
#include "package/ZDecompressor.h"
#include "package/ZlibErrors.h"
#include "packbuild/FileDataCompressors.h"
#include "support/TempPrefix.h"
#include "win/Api.h"
#include "win/FaultInjectingHost.h"

namespace {

using package::TCustomDecompressor;

enum class TKind { Zlib, Bzip2 };
constexpr TKind Kinds[] = {TKind::Zlib, TKind::Bzip2};

// The prefix of the library's error messages, also used to label traces.
const char* Library(TKind kind) { return kind == TKind::Zlib ? "zlib" : "bzlib"; }

// Some text that compresses well, then bytes that do not: a chunk holds all
// kinds of files.
std::string FileData(std::size_t size) {
  std::string data;
  while (data.size() < size / 2) data += "line " + std::to_string(data.size()) + " of a text file\r\n";
  std::mt19937 generator(3);
  while (data.size() < size) data.push_back(static_cast<char>(generator() & 0xFF));
  // The last text line can overshoot a small size. For 10 bytes the text loop stops after one line
  // of 23 characters, which is cut here.
  return data.substr(0, size);
}

// The block size is in units of 100k and matters only to bzip2.
std::string Compress(TKind kind, const std::string& data, int bzipBlockSize = 1) {
  return kind == TKind::Zlib ? packbuild::ZlibCompress(data) : packbuild::Bzip2Compress(data, bzipBlockSize);
}

// What the extractor is to a decompressor: compressed bytes in pieces of at
// most Piece bytes, then 0 at the end.
struct TSource {
  std::string Data;
  // Tests lower this to make the input arrive in small portions.
  std::size_t Piece = 65536;
  std::size_t Position = 0;
  // Restart leaves this alone, so it holds the maximum over all streams read from one source.
  win::DWORD LargestRequest = 0;

  void Restart(std::string data) {
    Data = std::move(data);
    Position = 0;
  }

  // Static, so that it can serve as a plain callback; source is the pointer given to the
  // decompressor's constructor.
  static win::DWORD Read(void* source, void* buffer, win::DWORD count) {
    auto& self = *static_cast<TSource*>(source);
    self.LargestRequest = std::max(self.LargestRequest, count);
    // With 1000 bytes of data and a Piece of 777, requests for 65536 give 777, then 223, then 0.
    std::size_t size = std::min({static_cast<std::size_t>(count), self.Piece, self.Data.size() - self.Position});
    self.Data.copy(static_cast<char*>(buffer), size, self.Position);
    self.Position += size;
    return static_cast<win::DWORD>(size);
  }
};

std::unique_ptr<TCustomDecompressor> MakeDecompressor(TKind kind, TSource& source) {
  // The source is passed by address, so a later Restart reaches a decompressor that already
  // exists. The source must outlive it.
  if (kind == TKind::Zlib) return std::make_unique<package::TZDecompressor>(TSource::Read, &source);
  return std::make_unique<package::TBZDecompressor>(TSource::Read, &source);
}

// Requests the data in pieces, the last one shortened to fit: 300000 in pieces of 65536 makes four
// full requests and one of 37856. An error from the decompressor passes through to the caller.
std::string Decompress(TCustomDecompressor& decompressor, std::size_t size, std::size_t piece) {
  std::string data(size, '\0');
  for (std::size_t done = 0; done < size; done += std::min(piece, size - done))
    decompressor.DecompressInto(data.data() + done, static_cast<win::DWORD>(std::min(piece, size - done)));
  return data;
}

// Expects statement to raise the corrupted-data error of library.
#define EXPECT_CORRUPTED(library, statement)                                               \
  try {                                                                                    \
    statement;                                                                             \
    ADD_FAILURE() << "no error from " #statement;                                          \
  } catch (const package::EZlibDataError& error) {                                         \
    EXPECT_EQ(error.what(), std::string(library) + ": Compressed data is corrupted");      \
  }

// The bzip2 heap lives in reserved address space, which the host provides.
class DecompressorTest : public testing::Test {
 protected:
  cvtest::TempPrefix Prefix;
  TSource Source;
};

TEST_F(DecompressorTest, GiveBackTheDataWhateverThePiecesInAndOut) {
  const std::string data = FileData(300000);
  for (TKind kind : Kinds) {
    const std::string compressed = Compress(kind, data);
    // With one byte at a time, the decompressor must be able to stop and resume anywhere in the
    // stream.
    for (std::size_t inPiece : {std::size_t{1}, std::size_t{777}, std::size_t{65536}}) {
      for (std::size_t outPiece : {std::size_t{1}, std::size_t{4096}, std::size_t{65536}, data.size()}) {
        SCOPED_TRACE(std::string(Library(kind)) + " in pieces of " + std::to_string(inPiece) + ", out " +
                     std::to_string(outPiece));
        Source.Restart(compressed);
        Source.Piece = inPiece;
        auto decompressor = MakeDecompressor(kind, Source);
        EXPECT_EQ(Decompress(*decompressor, data.size(), outPiece), data);
        // The decompressor asks for input in units of 64 KB, however small the output request or
        // the portions it receives.
        EXPECT_EQ(Source.LargestRequest, 65536u);
      }
    }
  }
}

TEST_F(DecompressorTest, ResetStartsANewStreamAlsoAfterAnError) {
  // The two differ in length and in their endings, so remains of the first stream could not pass
  // for the second.
  const std::string first = FileData(100000), second = FileData(70000) + "second";
  for (TKind kind : Kinds) {
    SCOPED_TRACE(Library(kind));
    Source.Restart(Compress(kind, first));
    auto decompressor = MakeDecompressor(kind, Source);
    // Stops long before the end, leaving the decompressor in the middle of a stream for Reset to
    // abandon.
    EXPECT_EQ(Decompress(*decompressor, 5000, 5000), first.substr(0, 5000));

    Source.Restart(Compress(kind, second));
    decompressor->Reset();
    EXPECT_EQ(Decompress(*decompressor, second.size(), 65536), second);

    Source.Restart("not compressed data at all");
    decompressor->Reset();
    // Puts the decompressor into its failed state; the same object must then decompress a good
    // stream after Reset.
    EXPECT_THROW(Decompress(*decompressor, 10, 10), package::EZlibDataError);
    Source.Restart(Compress(kind, first));
    decompressor->Reset();
    EXPECT_EQ(Decompress(*decompressor, first.size(), 65536), first);
  }
}

TEST_F(DecompressorTest, DamagedTruncatedOrExhaustedStreamsAreCorrupted) {
  const std::string data = FileData(50000);
  for (TKind kind : Kinds) {
    const std::string compressed = Compress(kind, data);
    std::string wrongCheck = compressed;
    // zlib: the last byte of the Adler-32; bzip2: the first block's CRC.
    std::size_t checkByte = kind == TKind::Zlib ? compressed.size() - 1 : 10;
    // A bzip2 stream has a 4-byte header and a 6-byte block signature, so the block's CRC starts
    // at byte 10. Flipping a bit, unlike storing a fixed value, is certain to change the byte.
    wrongCheck[checkByte] = static_cast<char>(wrongCheck[checkByte] ^ 0x40);
    struct Case {
      const char* What;
      std::string Stream;
      std::size_t Request;
    };
    // The wrong check value is tried with a request for the whole data, since zlib's check comes
    // after the last data byte. Garbage and empty input must fail at the first byte.
    const Case cases[] = {
        {"not compressed", FileData(1000).substr(500), 1},
        {"wrong check value", wrongCheck, data.size()},
        {"cut in the middle", compressed.substr(0, compressed.size() / 2), data.size()},
        {"no input at all", "", 1},
        {"read beyond its end", compressed, data.size() + 1},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(Library(kind)) + ": " + c.What);
      Source.Restart(c.Stream);
      auto decompressor = MakeDecompressor(kind, Source);
      EXPECT_CORRUPTED(Library(kind), Decompress(*decompressor, c.Request, 65536));
    }
  }
}

TEST_F(DecompressorTest, Bzip2StreamsNeedingMoreThanTheHeapFailWithTooMuchMemory) {
  // Reading back a stream takes about 64 KB + 400 KB per 100k of block size.
  struct Case {
    std::size_t HeapSize;
    int BlockSize;
    bool Fits;
  };
  // By that estimate, block size 5 needs about 64,000 + 5 * 400,000 = 2,064,000 bytes and fits in
  // 2 << 20 = 2,097,152, while block size 6 needs about 2,464,000 and does not.
  const Case cases[] = {
      {package::TBZHeap::DefaultSize, 9, true},
      {2 << 20, 5, true},
      {2 << 20, 6, false},
      {32 << 10, 1, false},  // not even the library's own state fits
  };
  // A small input is enough, because the memory needed follows the block size named in the
  // stream's header and not the amount of data.
  const std::string data = FileData(1000);
  for (const Case& c : cases) {
    SCOPED_TRACE("heap " + std::to_string(c.HeapSize) + ", block size " + std::to_string(c.BlockSize));
    Source.Restart(packbuild::Bzip2Compress(data, c.BlockSize));
    // Construction is inside the try block, so an error counts the same whether it comes from
    // there or from the first read.
    try {
      package::TBZDecompressor decompressor(TSource::Read, &Source, c.HeapSize);
      EXPECT_EQ(Decompress(decompressor, data.size(), 65536), data);
      // Getting here means the heap was large enough; the handler below checks the opposite case.
      EXPECT_TRUE(c.Fits);
    } catch (const package::EZlibInternalError& error) {
      EXPECT_FALSE(c.Fits);
      EXPECT_STREQ(error.what(), "bzlib: Too much memory requested");
    }
  }
}

TEST_F(DecompressorTest, Bzip2ResetReusesTheHeapFromItsBase) {
  // Two streams of block size 9 need 7.4 MB together: more than the heap.
  const std::string data = FileData(1000);
  const std::string compressed = packbuild::Bzip2Compress(data, 9);
  Source.Restart(compressed);
  package::TBZDecompressor decompressor(TSource::Read, &Source);
  // If Reset did not return the memory, the second round would already run out.
  for (int stream = 0; stream < 5; ++stream) {
    SCOPED_TRACE("stream " + std::to_string(stream));
    EXPECT_EQ(Decompress(decompressor, data.size(), 65536), data);
    Source.Restart(compressed);
    decompressor.Reset();
  }
}

TEST_F(DecompressorTest, Bzip2WithoutAddressSpaceOrPagesIsOutOfMemory) {
  // The injector wraps the installed host, and the reference is taken before ownership moves, so
  // the test can still give it orders.
  auto faulty = std::make_unique<win::FaultInjectingHost>(win::InstallHost(nullptr));
  win::FaultInjectingHost& host = *faulty;
  win::InstallHost(std::move(faulty));
  for (unsigned call : {1u, 2u}) {  // the reservation, then the first commit
    SCOPED_TRACE("VirtualAlloc call " + std::to_string(call));
    host.FailCall(win::HostCall::VirtualAlloc, call, win::ERROR_NOT_ENOUGH_MEMORY);
    EXPECT_THROW((package::TBZDecompressor(TSource::Read, &Source)), std::bad_alloc);
  }
  // Counted after the failed constructions, so that whatever they released does not enter the
  // comparison.
  unsigned before = host.CallCount(win::HostCall::VirtualFree);
  { package::TBZDecompressor decompressor(TSource::Read, &Source); }
  // One construction and destruction must release the address space exactly once.
  EXPECT_EQ(host.CallCount(win::HostCall::VirtualFree), before + 1);
}

class BZHeapTest : public testing::Test {
 protected:
  cvtest::TempPrefix Prefix;
};

TEST_F(BZHeapTest, HandsOutAlignedWritableMemoryUpToItsSize) {
  package::TBZHeap heap(1 << 20);
  // An odd size of 3 makes the next block misaligned unless the heap rounds up.
  auto* first = static_cast<char*>(heap.Allocate(3));
  auto* second = static_cast<char*>(heap.Allocate(100000));
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_GE(second, first + 3);
  for (char* block : {first, second})
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % alignof(std::max_align_t), 0u);
  // Writes through the whole block, since reserved pages that were not committed would fault here.
  std::fill(second, second + 100000, 'x');
  EXPECT_EQ(second[99999], 'x');

  // The full size no longer fits beside the two blocks. The heap answers with null and remembers
  // the refusal in LimitExceeded.
  EXPECT_EQ(heap.Allocate(1 << 20), nullptr);
  EXPECT_TRUE(heap.LimitExceeded());
  // A size this large would wrap around if it were rounded up or added to the used amount without
  // a check.
  EXPECT_EQ(heap.Allocate(SIZE_MAX), nullptr);

  heap.Reset();
  EXPECT_FALSE(heap.LimitExceeded());
  // After Reset the entire size is available again from the same base address, and then not one
  // byte more.
  EXPECT_EQ(heap.Allocate(1 << 20), first);
  EXPECT_EQ(heap.Allocate(1), nullptr);
}

}  // namespace
