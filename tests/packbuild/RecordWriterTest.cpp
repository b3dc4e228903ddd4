// The records as the builder writes them and the engine reads them back: the
// stored bytes of every record against the layout written out by hand, and
// whole block payloads read back field for field.
#include "packbuild/RecordWriter.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "package/RecordFields.h"
#include "package/RecordReader.h"
#include "package/RecordSource.h"
#include "packbuild/StoredRecordSamples.h"

namespace {

using namespace package;
using recordtest::SampleOf;

// Makes a failed comparison readable byte by byte: 0x4D becomes "4d ". The loop takes unsigned
// chars, since a negative value would give a negative index into Digits.
std::string Hex(const std::string& bytes) {
  static constexpr char Digits[] = "0123456789abcdef";
  std::string hex;
  for (unsigned char b : bytes) {
    hex += Digits[b >> 4];
    hex += Digits[b & 15];
    hex += ' ';
  }
  return hex;
}

template <class Record>
class StoredRecordTest : public testing::Test {};

using RecordTypes = testing::Types<TSetupHeader, TLanguageEntry, TTypeEntry, TComponentEntry, TTaskEntry, TDirEntry,
                                   TFileEntry, TFileLocationEntry, TIconEntry, TIniEntry, TRegistryEntry,
                                   TDeleteEntry, TRunEntry>;
// Each test below runs once for every type in the list. A new record type needs an entry here and
// a SampleOf of its own.
TYPED_TEST_SUITE(StoredRecordTest, RecordTypes);

TYPED_TEST(StoredRecordTest, WritesTheStoredLayout) {
  auto sample = SampleOf<TypeParam>();
  std::string written;
  packbuild::WriteEntry(written, sample.Value);
  EXPECT_EQ(Hex(written), Hex(sample.Stored));
}

// Reads the bytes written out by hand, not the writer's output, so that matching mistakes in
// reader and writer cannot cancel each other out. Nothing may remain, or the reader has missed
// part of the record.
TYPED_TEST(StoredRecordTest, ReadsBackEveryField) {
  auto sample = SampleOf<TypeParam>();
  TMemoryRecordSource source(sample.Stored);
  TypeParam read;
  ReadEntry(source, read);
  EXPECT_TRUE(read == sample.Value);
  EXPECT_EQ(source.Remaining(), 0u);
}

// A value-initialized record has no text to store, so just the size given by its layout is left.
TYPED_TEST(StoredRecordTest, EmptyRecordHasTheTableSize) {
  std::string written;
  packbuild::WriteEntry(written, TypeParam{});
  EXPECT_EQ(written.size(), StoredLayout<TypeParam>.RecordSize);
}

// Running Windows 7 SP1, which every sample admits.
constexpr TWindowsVersion Windows7{0x06011DB1, 0x0100, true};

// Every list gets two entries that differ in one field, so a reader that swaps or repeats entries
// is caught. The counts in the header are left as the sample has them.
TSetupData FullSetupData() {
  TSetupData data;
  data.Header = SampleOf<TSetupHeader>().Value;
  // The sample is passed by value, so varying it after the first push_back leaves the entry
  // already in the list as it was.
  auto twoOf = [](auto& list, auto sample, auto vary) {
    list.push_back(sample);
    vary(sample);
    list.push_back(sample);
  };
  twoOf(data.LanguageEntries, SampleOf<TLanguageEntry>().Value, [](auto& e) { e.Name = "second"; });
  twoOf(data.TypeEntries, SampleOf<TTypeEntry>().Value, [](auto& e) { e.Name = "second"; });
  twoOf(data.ComponentEntries, SampleOf<TComponentEntry>().Value, [](auto& e) { e.Name = "second"; });
  twoOf(data.TaskEntries, SampleOf<TTaskEntry>().Value, [](auto& e) { e.Name = "second"; });
  twoOf(data.DirEntries, SampleOf<TDirEntry>().Value, [](auto& e) { e.DirName = "second"; });
  twoOf(data.FileEntries, SampleOf<TFileEntry>().Value, [](auto& e) { e.DestName = "second"; });
  twoOf(data.FileLocationEntries, SampleOf<TFileLocationEntry>().Value, [](auto& e) { e.CRC = 2; });
  twoOf(data.IconEntries, SampleOf<TIconEntry>().Value, [](auto& e) { e.ShortcutName = "second"; });
  twoOf(data.IniEntries, SampleOf<TIniEntry>().Value, [](auto& e) { e.Entry = "second"; });
  twoOf(data.RegistryEntries, SampleOf<TRegistryEntry>().Value, [](auto& e) { e.Subkey = "second"; });
  // The two delete lists share a record type, as do the two run lists, so the second entries are
  // named differently to tell the lists apart.
  twoOf(data.InstallDeleteEntries, SampleOf<TDeleteEntry>().Value, [](auto& e) { e.Name = "install"; });
  twoOf(data.UninstallDeleteEntries, SampleOf<TDeleteEntry>().Value, [](auto& e) { e.Name = "uninstall"; });
  twoOf(data.RunEntries, SampleOf<TRunEntry>().Value, [](auto& e) { e.Filename = "run"; });
  twoOf(data.UninstallRunEntries, SampleOf<TRunEntry>().Value, [](auto& e) { e.Filename = "uninstall"; });
  // The length is given because the text contains a zero byte, at which a plain literal would end:
  // 2 + 1 + 6 = 9.
  data.WizardImage = std::string("BM\0wizard", 9);
  data.WizardSmallImage = "BMsmall";
  data.Bzip2LibraryImage = "MZ library";
  return data;
}

// The counts the block 1 payload stores, from the lists of FullSetupData.
void SetCountsOfFullSetupData(TSetupHeader& header) {
  // Two is the length twoOf gives each list. A new list in FullSetupData needs its count added
  // here as well.
  for (std::int32_t* count :
       {&header.NumLanguageEntries, &header.NumTypeEntries, &header.NumComponentEntries, &header.NumTaskEntries,
        &header.NumDirEntries, &header.NumFileEntries, &header.NumFileLocationEntries, &header.NumIconEntries,
        &header.NumIniEntries, &header.NumRegistryEntries, &header.NumInstallDeleteEntries,
        &header.NumUninstallDeleteEntries, &header.NumRunEntries, &header.NumUninstallRunEntries}) {
    *count = 2;
  }
}

// Both blocks fill the same TSetupData, block 1 first because it brings the header with the
// counts. Each must be used up completely, so a payload that is too long fails as well.
TSetupData ReadBack(const std::string& block1, const std::string& block2) {
  TSetupData read;
  TMemoryRecordSource first(block1);
  ReadSetupBlock1(first, read, Windows7);
  EXPECT_EQ(first.Remaining(), 0u);
  TMemoryRecordSource second(block2);
  ReadSetupBlock2(second, read);
  EXPECT_EQ(second.Remaining(), 0u);
  return read;
}

TEST(SetupBlockPayloadTest, ReadsBackEveryListAndImage) {
  TSetupData data = FullSetupData();
  TSetupData read = ReadBack(packbuild::SetupBlock1Payload(data), packbuild::SetupBlock2Payload(data));
  // The counts are set only after the payloads have been made, so the writer cannot have taken
  // them from this header.
  SetCountsOfFullSetupData(data.Header);
  EXPECT_TRUE(read == data);
}

TEST(SetupBlockPayloadTest, WithoutBzip2DataTheSmallImageEndsBlock1) {
  TSetupData data = FullSetupData();
  // Option and image have to go together, since an image without the option is refused.
  data.Header.Options.Exclude(shBzip2Data);
  data.Bzip2LibraryImage.clear();
  const std::string block1 = packbuild::SetupBlock1Payload(data);
  // The block ends with the length 7, stored in four bytes with the lowest first, and the seven
  // bytes of the image. No empty library image follows.
  EXPECT_TRUE(block1.ends_with(std::string("\x07\0\0\0BMsmall", 11)));
  TSetupData read = ReadBack(block1, packbuild::SetupBlock2Payload(data));
  EXPECT_EQ(read.WizardSmallImage, "BMsmall");
  EXPECT_EQ(read.Bzip2LibraryImage, "");
}

TEST(SetupBlockPayloadTest, CountsComeFromTheLists) {
  TSetupData data;
  // Both counts are wrong on purpose: one entry stands against a count of 5, and none against a
  // count of 9.
  data.Header.NumFileEntries = 5;
  data.FileEntries.resize(1);
  data.Header.NumFileLocationEntries = 9;
  const std::string block1 = packbuild::SetupBlock1Payload(data);
  TMemoryRecordSource source(block1);
  TSetupHeader header;
  // The header comes first in block 1, so it can be read alone and the rest of the payload left
  // unread.
  ReadEntry(source, header);
  EXPECT_EQ(header.NumFileEntries, 1);
  EXPECT_EQ(header.NumFileLocationEntries, 0);
}

TEST(SetupBlockPayloadTest, RefusesALibraryImageTheEngineWouldNotRead) {
  TSetupData data;
  // The default header does not have shBzip2Data set, so the engine would not expect these bytes.
  // The writer throws instead of dropping them silently.
  data.Bzip2LibraryImage = "MZ";
  EXPECT_THROW(packbuild::SetupBlock1Payload(data), std::invalid_argument);
}

}  // namespace
