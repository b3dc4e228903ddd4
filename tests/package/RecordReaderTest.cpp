// Reading the setup data: the version filter, the lists that are never
// filtered, damaged payloads, and both blocks through the real block reader.
#include "package/RecordReader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <limits>

#include "package/ZlibErrors.h"
#include "packbuild/CompressedBlockWriter.h"
#include "packbuild/RecordWriter.h"
#include "support/TempPrefix.h"
#include "win/Api.h"

namespace {

using namespace package;

// The fields are the packed version (major in the top byte, minor in the next, build in the low
// word), the service pack and whether the system is of the NT family. 0x040A08AE is 4.10 build
// 2222. IsNT decides which half of an entry's version limits applies, so the two constants between
// them cover both halves.
constexpr TWindowsVersion Windows98{0x040A08AE, 0, false};
constexpr TWindowsVersion WindowsXPSP2{0x05010A28, 0x0200, true};

// Just EZlibDataError is caught, so an out-of-memory or length error raised by a damaged size
// escapes and fails the test. The text is compared as well, which ties the tests to the one
// message for damaged data.
#define EXPECT_CORRUPTED(statement)                                     \
  try {                                                                 \
    statement;                                                          \
    ADD_FAILURE() << #statement " did not raise";                       \
  } catch (const EZlibDataError& error) {                               \
    EXPECT_STREQ(error.what(), "zlib: Compressed data is corrupted");   \
  }

// The version filter, for every list that has one. On Windows 98 only the
// first and the fourth entry admit the system; NTVersion tags each entry.
template <class Entry>
class VersionFilterTest : public testing::Test {};

using FilteredTypes = testing::Types<TTypeEntry, TComponentEntry, TTaskEntry, TDirEntry, TFileEntry, TIconEntry,
                                     TIniEntry, TRegistryEntry, TDeleteEntry, TRunEntry>;
TYPED_TEST_SUITE(VersionFilterTest, FilteredTypes);

// With 4.10 running, the first entry passes (4.0 or later, no upper limit) and the second fails
// for want of a minimum. The third fails because 4.10 is not below 4.10, whatever the build. The
// fourth passes, being from 4.10 and below 4.90, and the fifth fails because 4.90 is later than
// 4.10.
TYPED_TEST(VersionFilterTest, DropsEntriesForOtherVersionsAndKeepsFilePositions) {
  struct Case {
    std::uint32_t Min;
    std::uint32_t Below;
  };
  const Case cases[] = {
      {0x04000000, 0},           // any 95-family version from 4.0
      {0, 0},                    // not on the 95 family
      {0x04000000, 0x040A0000},  // only below 4.10, build ignored
      {0x040A0000, 0x045A0000},  // 4.10 up to Me
      {0x045A0000, 0},           // Me or later
  };
  std::string stored;
  // The tag goes into the NT half of the minimum, which has no say while a 95-family system is
  // running. It can therefore identify the entry without changing the outcome of the filter.
  std::uint32_t tag = 1;
  for (const Case& c : cases) {
    TypeParam entry;
    entry.MinVersion = {c.Min, tag++, 0};
    entry.OnlyBelowVersion = {c.Below, 0, 0};
    packbuild::WriteEntry(stored, entry);
  }

  TMemoryRecordSource source(stored);
  std::vector<TypeParam> list;
  std::vector<std::int32_t> positions;
  ReadEntries(source, std::size(cases), Windows98, list, &positions);

  // The size is asserted because the next lines index the list. Tags count from 1 and positions
  // from 0, so the survivors tagged 1 and 4 have the positions 0 and 3 in the stored order.
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].MinVersion.NTVersion, 1u);
  EXPECT_EQ(list[1].MinVersion.NTVersion, 4u);
  EXPECT_EQ(positions, (std::vector<std::int32_t>{0, 3}));
  // Dropped entries must be read to their end too, or whatever follows the list would be read from
  // the wrong offset.
  EXPECT_EQ(source.Remaining(), 0u);
}

// A file entry finds its location by index into the stored list. If locations were filtered along
// with the files, LocationIndex 2 would no longer reach the third one. The CRC values 100, 101 and
// 102 show which location was found.
TEST(SetupBlockReadTest, FileLocationsAndLanguagesAreNeverFiltered) {
  TSetupData data;
  data.LanguageEntries.resize(2);
  for (std::int32_t i = 0; i < 3; ++i) {
    TFileEntry file;
    file.LocationIndex = i;
    file.MinVersion = {i == 2 ? 0x04000000u : 0u, 0x04000000, 0};  // the first two are for NT only
    data.FileEntries.push_back(file);
    TFileLocationEntry location;
    location.CRC = 100 + i;
    data.FileLocationEntries.push_back(location);
  }
  const std::string block1 = packbuild::SetupBlock1Payload(data);
  const std::string block2 = packbuild::SetupBlock2Payload(data);

  TSetupData read;
  TEntryFilePositions positions;
  TMemoryRecordSource first(block1);
  // Block 1 has to be read first into the same TSetupData: block 2 takes the number of file
  // locations from the header that this call fills in.
  ReadSetupBlock1(first, read, Windows98, &positions);
  TMemoryRecordSource second(block2);
  ReadSetupBlock2(second, read);

  EXPECT_EQ(read.LanguageEntries.size(), 2u);
  ASSERT_EQ(read.FileEntries.size(), 1u);
  // One file is left in the list, yet its position is still 2, its place among the three stored
  // ones.
  EXPECT_EQ(positions[seFile], std::vector<std::int32_t>{2});
  ASSERT_EQ(read.FileLocationEntries.size(), 3u);
  EXPECT_EQ(read.FileLocationEntries.at(read.FileEntries[0].LocationIndex).CRC, 102u);
}

TEST(SetupBlockReadTest, AnEntryWithoutAMinimumForTheFamilyIsDroppedOnIt) {
  TSetupData data;
  TTypeEntry ntOnly;
  ntOnly.MinVersion = {0, 0x04000000, 0};
  data.TypeEntries = {ntOnly, ntOnly};
  const std::string block1 = packbuild::SetupBlock1Payload(data);

  // The same bytes are read for both families, so the running system alone accounts for the
  // difference: both entries on NT, none on Windows 98. The positions must shrink with the list,
  // as the two are used side by side.
  for (const TWindowsVersion& running : {Windows98, WindowsXPSP2}) {
    TSetupData read;
    TEntryFilePositions positions;
    TMemoryRecordSource source(block1);
    ReadSetupBlock1(source, read, running, &positions);
    const std::size_t expected = running.IsNT ? 2 : 0;
    EXPECT_EQ(read.TypeEntries.size(), expected);
    EXPECT_EQ(positions[seType].size(), expected);
  }
}

// The two entries exclude each other's family, so no single running system would keep both.
// Comparing whole entries also shows that their version limits come through unchanged.
TEST(SetupBlockReadTest, UnfilteredReadingKeepsEntriesForEveryWindows) {
  TSetupData data;
  TTypeEntry ntOnly;
  ntOnly.MinVersion = {0, 0x04000000, 0};
  TRunEntry ninetyFiveOnly;
  ninetyFiveOnly.MinVersion = {0x04000000, 0, 0};
  data.TypeEntries = {ntOnly};
  data.RunEntries = {ninetyFiveOnly};
  const std::string block1 = packbuild::SetupBlock1Payload(data);

  TSetupData read;
  TMemoryRecordSource source(block1);
  ReadSetupBlock1Unfiltered(source, read);
  EXPECT_EQ(read.TypeEntries, data.TypeEntries);
  EXPECT_EQ(read.RunEntries, data.RunEntries);
}

// A small block 1 with something in every part, bzip2 image included.
std::string SmallBlock1() {
  TSetupData data;
  data.Header.AppName = "Sample";
  data.Header.Options.Include(shBzip2Data);
  data.LanguageEntries.resize(1);
  data.LanguageEntries[0].Data = "messages";
  TTypeEntry type;
  type.Name = "full";
  type.MinVersion = {0x04000000, 0x04000000, 0};
  data.TypeEntries = {type};
  TRunEntry run;
  run.Filename = "{app}\\x.exe";
  run.MinVersion = type.MinVersion;
  data.UninstallRunEntries = {run};
  data.WizardImage = "BMwizard";
  data.WizardSmallImage = "BMsmall";
  data.Bzip2LibraryImage = "MZ";
  return packbuild::SetupBlock1Payload(data);
}

// The undamaged payload is read first, so a failure in the loop can be put down to the missing
// bytes. The lengths run from 0 to one byte short of the whole, which puts the cut inside the
// header, the entries and the images in turn.
TEST(DamagedSetupDataTest, EveryTruncationIsCorruptedData) {
  const std::string block1 = SmallBlock1();
  {
    TSetupData read;
    TMemoryRecordSource source(block1);
    ReadSetupBlock1(source, read, Windows98);
    ASSERT_EQ(read.Bzip2LibraryImage, "MZ");
  }
  for (std::size_t length = 0; length < block1.size(); ++length) {
    SCOPED_TRACE(length);
    TSetupData read;
    TMemoryRecordSource source(std::string_view(block1).substr(0, length));
    EXPECT_CORRUPTED(ReadSetupBlock1(source, read, Windows98));
  }
}

// Records the requests that reach the block, to show that a damaged length
// is never taken as the size of one piece of memory.
class TRecordingSource final : public TRecordSource {
 public:
  explicit TRecordingSource(std::string_view bytes) : Inner(bytes) {}
  void Read(void* buffer, std::uint32_t count) override {
    // The size is noted before the request is passed on, because the inner source may throw and
    // the oversized request would then go unrecorded.
    Largest = std::max(Largest, count);
    Inner.Read(buffer, count);
  }
  std::uint32_t Largest = 0;

 private:
  TMemoryRecordSource Inner;
};

// The length field is little-endian, so F0 FF FF FF announces 0xFFFFFFF0 bytes, close to 4 GiB,
// with 20000 behind it. Read in pieces of 8192, two pieces fit (16384 bytes) and the third finds
// 3616 left and fails. A reader that trusted the length would make one huge request, which Largest
// would show.
TEST(DamagedSetupDataTest, ALengthPastTheEndReadsOnlyWhatIsThere) {
  struct Case {
    const char* Name;
    void (*Read)(TRecordSource&);
  };
  const Case cases[] = {
      {"string", [](TRecordSource& source) {
         TSetupHeader header;
         ReadEntry(source, header);
       }},
      {"image", [](TRecordSource& source) {
         std::string image;
         ReadStreamData(source, image);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    std::string stored("\xF0\xFF\xFF\xFF", 4);
    stored.append(20000, 'x');
    TRecordingSource source(stored);
    EXPECT_CORRUPTED(c.Read(source));
    EXPECT_LE(source.Largest, 8192u);
  }
}

TEST(DamagedSetupDataTest, CountsThatCannotBeRight) {
  struct Case {
    const char* Name;
    // A pointer to member lets one loop damage a different count in each case while the rest of
    // the header keeps its defaults.
    std::int32_t TSetupHeader::*Count;
    std::int32_t Value;
  };
  const Case cases[] = {
      {"negative language count", &TSetupHeader::NumLanguageEntries, -1},
      {"negative type count", &TSetupHeader::NumTypeEntries, std::numeric_limits<std::int32_t>::min()},
      {"negative run count", &TSetupHeader::NumUninstallRunEntries, -5},
      {"huge component count", &TSetupHeader::NumComponentEntries, std::numeric_limits<std::int32_t>::max()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TSetupHeader header;
    header.*c.Count = c.Value;
    std::string block1;
    // The header is written on its own here, because SetupBlock1Payload stores counts that match
    // the lists and would replace the damaged one.
    packbuild::WriteEntry(block1, header);
    // Enough bytes after it for images and for a few empty entries.
    block1.append(1000, '\0');
    TSetupData read;
    TMemoryRecordSource source(block1);
    EXPECT_CORRUPTED(ReadSetupBlock1(source, read, Windows98));
  }
}

TEST(DamagedSetupDataTest, NegativeFileLocationCount) {
  TSetupData data;
  // Block 2 carries no count of its own, so the bad number is placed in the header that reading
  // block 1 would have filled.
  data.Header.NumFileLocationEntries = -1;
  TMemoryRecordSource source(std::string(1000, '\0'));
  EXPECT_CORRUPTED(ReadSetupBlock2(source, data));
}

// Both blocks in one file, read as start-up reads them.
class SetupBlockFileTest : public testing::TestWithParam<packbuild::TBlockCompression> {
 protected:
  ~SetupBlockFileTest() override {
    // This body runs before the members are destroyed, so the handle is closed while the temporary
    // prefix holding the file still exists.
    if (File != win::INVALID_HANDLE_VALUE) win::CloseHandle(File);
  }

  void Open(const std::string& bytes) {
    // The stream is a temporary that is closed at the end of this statement, so all bytes are in
    // the file before CreateFile opens it.
    std::ofstream(Prefix.HostPath("drive_c/setup.0"), std::ios::binary | std::ios::trunc) << bytes;
    File = win::CreateFile("C:\\setup.0", win::GENERIC_READ, win::FILE_SHARE_READ, win::OPEN_EXISTING);
    ASSERT_NE(File, win::INVALID_HANDLE_VALUE);
  }

  cvtest::TempPrefix Prefix;
  win::HANDLE File = win::INVALID_HANDLE_VALUE;
};

TEST_P(SetupBlockFileTest, ReadsBothBlocks) {
  TSetupData data;
  data.Header.AppName = "Sample";
  data.Header.CompiledScript.assign(10000, 's');  // more than one chunk
  TFileEntry file;
  file.LocationIndex = 0;
  file.MinVersion = {0x04000000, 0x04000000, 0};
  data.FileEntries = {file};
  data.FileLocationEntries.resize(2);
  data.FileLocationEntries[1].OriginalSize = 12345;
  data.WizardImage = "BMwizard";
  // The blocks lie back to back in one file. The second InitBlockRead gets no offset and starts
  // from where the handle stands, so the first block must be read and ended before it.
  Open(packbuild::MakeCompressedBlock(packbuild::SetupBlock1Payload(data), GetParam()) +
       packbuild::MakeCompressedBlock(packbuild::SetupBlock2Payload(data), GetParam()));

  TSetupData read;
  TCompressedBlockReader reader;
  TBlockRecordSource source(reader);
  InitBlockRead(File, reader);
  ReadSetupBlock1(source, read, WindowsXPSP2);
  EndBlockRead(reader);
  InitBlockRead(File, reader);
  ReadSetupBlock2(source, read);
  EndBlockRead(reader);

  EXPECT_EQ(read.Header.CompiledScript, data.Header.CompiledScript);
  ASSERT_EQ(read.FileEntries.size(), 1u);
  ASSERT_EQ(read.FileLocationEntries.size(), 2u);
  EXPECT_EQ(read.FileLocationEntries[1].OriginalSize, 12345u);
  EXPECT_EQ(read.WizardImage, "BMwizard");
}

TEST_P(SetupBlockFileTest, ABlockThatEndsTooEarlyIsCorruptedData) {
  const std::string block1 = SmallBlock1();
  // The payload is shortened before it is wrapped, so the block itself is well formed in both
  // compressions. The error has to come from the record reader asking for one byte more than the
  // block holds.
  Open(packbuild::MakeCompressedBlock(block1.substr(0, block1.size() - 1), GetParam()));
  TSetupData read;
  TCompressedBlockReader reader;
  TBlockRecordSource source(reader);
  InitBlockRead(File, reader);
  EXPECT_CORRUPTED(ReadSetupBlock1(source, read, Windows98));
}

INSTANTIATE_TEST_SUITE_P(Compressions, SetupBlockFileTest,
                         testing::Values(packbuild::TBlockCompression::Stored, packbuild::TBlockCompression::Zlib),
                         [](const auto& info) {
                           return info.param == packbuild::TBlockCompression::Stored ? "Stored" : "Zlib";
                         });

}  // namespace
