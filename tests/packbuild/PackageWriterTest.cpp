// Round trips through the package writer: what it writes, the engine's
// readers read back field for field, for every record type, for zlib and
// bzip2, as one package file and as slices over several disks with chunks
// that span slices. Each file's bytes come back through the engine's
// decompressors, following the layout by hand. A build that fails leaves
// nothing behind.
#include "packbuild/PackageWriter.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <sstream>
#include <tuple>

#include "StoredRecordSamples.h"
#include "package/BZDecompressor.h"
#include "package/Crc32.h"
#include "package/Messages.h"
#include "package/ZDecompressor.h"
#include "packbuild/PackageInspector.h"
#include "support/PeImageBuilder.h"
#include "support/TempDirectory.h"
#include "support/TempPrefix.h"

namespace packbuild {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using package::TFileLocationEntry;
using package::TSetupData;
using recordtest::SampleOf;

// A path that cannot be opened gives an empty string, not an error, so only the comparison with
// the expected content notices it.
std::string ReadHostFile(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream content;
  content << file.rdbuf();
  return content.str();
}

// Missing parent folders are created and an existing file is truncated. The stream is a temporary,
// closed at the end of its statement, so the bytes are on disk before the caller goes on.
// SampleDefinition needs that: a later flush would change the time stamp it sets.
void WriteHostFile(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

// The standard fixes the output of mt19937, so the same seed gives the same bytes on every host.
// Each byte is the low eight bits of one draw.
std::string RandomBytes(std::size_t size, unsigned seed) {
  std::mt19937 generator(seed);
  std::string bytes(size, '\0');
  for (char& byte : bytes) byte = static_cast<char>(generator());
  return bytes;
}

// Whole lines are added until there are enough bytes, then the surplus is cut, so the result has
// exactly the size asked for and its last line may be incomplete.
std::string TextBytes(std::size_t size) {
  std::string text;
  for (int line = 0; text.size() < size; ++line) text += "Line " + std::to_string(line) + " of the read-me file.\r\n";
  return text.substr(0, size);
}

// The host's precision, 100 ns, is what a FILETIME keeps.
const fs::file_time_type SourceTime = std::chrono::file_clock::from_sys(
    std::chrono::sys_days{std::chrono::year{2021} / 3 / 4} + 5h + 6min + 7s + 1234567 * std::chrono::nanoseconds{100});
// 2021-03-04 05:06:07.1234567 UTC.
constexpr std::uint64_t SourceFileTime = 132593079671234567ull;

package::TMessageTable SampleMessages() {
  package::TMessageTable messages;
  // Each id gets its own text, so a message stored under the wrong id shows up in the comparison.
  for (std::size_t i = 0; i < package::MessageCount; ++i)
    messages[static_cast<package::TMessageId>(i)] = "Text of message " + std::to_string(i);
  return messages;
}

// Files with the same nonempty Chunk are expected to share a chunk, and a file with an empty Chunk
// to have one to itself. The sample thus makes four: docs, program, and one each for noise.bin and
// block.bin.
struct TSource {
  std::string Name;
  std::string Bytes;
  std::string Chunk;
};

// One entry of every kind with every field set (the stored-record samples),
// and files of the sizes that matter: empty, one byte, a whole block of 4096,
// text that compresses, noise that does not (and so spans small slices), and
// programs with a version resource.
class SampleDefinition {
 public:
  explicit SampleDefinition(const fs::path& sources) {
    // The order inside a chunk matters to the offset checks. In docs, empty.dat comes first and
    // takes no room, so readme.txt also starts at 0 and one.bin at 20000.
    Sources = {
        {"empty.dat", "", "docs"},
        {"readme.txt", TextBytes(20000), "docs"},
        {"one.bin", "x", "docs"},
        {"noise.bin", RandomBytes(150000, 1), ""},
        {"app.exe", cvtest::MakePeImage({false, 16, cvtest::MakeVersionInfoBlock(0x00020005, 0x0007000B)}), "program"},
        {"block.bin", RandomBytes(4096, 2), ""},
        {"lib.dll", cvtest::MakePeImage({true, 16, cvtest::MakeVersionInfoBlock(0x000A0000, 0x00010002)}),
         "program"},
    };
    Definition.Header = SampleOf<package::TSetupHeader>().Value;
    Definition.Languages.push_back({SampleOf<package::TLanguageEntry>().Value, SampleMessages()});
    Definition.Types = {SampleOf<package::TTypeEntry>().Value};
    Definition.Components = {SampleOf<package::TComponentEntry>().Value};
    Definition.Tasks = {SampleOf<package::TTaskEntry>().Value};
    Definition.Dirs = {SampleOf<package::TDirEntry>().Value};
    Definition.Icons = {SampleOf<package::TIconEntry>().Value};
    Definition.IniEntries = {SampleOf<package::TIniEntry>().Value};
    Definition.RegistryEntries = {SampleOf<package::TRegistryEntry>().Value};
    Definition.InstallDeleteEntries = {SampleOf<package::TDeleteEntry>().Value};
    Definition.UninstallDeleteEntries = {SampleOf<package::TDeleteEntry>().Value};
    // Both delete lists start from the same sample, so one of them needs a different name, or a
    // writer that mixed them up would go unnoticed. The run lists below are told apart by Filename
    // in the same way.
    Definition.UninstallDeleteEntries[0].Name = "{app}\\logs";
    Definition.RunEntries = {SampleOf<package::TRunEntry>().Value};
    Definition.UninstallRunEntries = {SampleOf<package::TRunEntry>().Value};
    Definition.UninstallRunEntries[0].Filename = "{app}\\cleanup.exe";
    Definition.WizardImage = "BM wizard image";
    Definition.WizardSmallImage = "BM small image";

    for (const TSource& source : Sources) {
      const fs::path path = sources / source.Name;
      WriteHostFile(path, source.Bytes);
      // This has to follow the write, which would otherwise leave the current time on the file.
      fs::last_write_time(path, SourceTime);
      TFileDefinition file;
      file.Entry = SampleOf<package::TFileEntry>().Value;
      // Only the external entry below keeps the sample's SourcePath. A packed file is found
      // through Source.
      file.Entry.SourcePath.clear();
      file.Entry.DestName = "{app}\\" + source.Name;
      file.Source = path;
      file.Chunk = source.Chunk;
      Definition.Files.push_back(file);
    }
    // Source stays empty, and that is what marks the file as external for BytesOf and for the
    // expected LocationIndex of -1.
    TFileDefinition external;
    external.Entry = SampleOf<package::TFileEntry>().Value;
    // It goes between readme.txt and one.bin, in the middle of the docs chunk, so the chunk must
    // carry on across it. From here on a file's place in Files differs from its place among the
    // packed files: one.bin is fourth in the list but third of those packed. lib.dll remains the
    // last entry, which the failure tests rely on.
    Definition.Files.insert(Definition.Files.begin() + 2, external);
  }

  // The bytes of a file definition's source; nullptr for the external one.
  const std::string* BytesOf(const TFileDefinition& file) const {
    // The lookup goes by file name alone, so the names in Sources must be distinct. The pointer
    // returned points into Sources and lasts as long as that list is left unchanged.
    for (const TSource& source : Sources)
      if (!file.Source.empty() && file.Source.filename() == source.Name) return &source.Bytes;
    return nullptr;
  }

  std::vector<TSource> Sources;
  // Tests change this before they call WritePackage. The files it names already exist on disk by
  // then.
  TPackageDefinition Definition;
};

// Feeds a decompressor from the package file or the slices, as the layout
// says: the chunk marker in the first slice, the data running on behind the
// 12-byte header of each following slice up to LastSlice.
class TChunkReader {
 public:
  // The reader keeps references to both arguments, so they must outlive it.
  TChunkReader(const TWrittenPackage& written, const TFileLocationEntry& location)
      : Written(written), Location(location), BytesLeft(location.ChunkStoredSize) {
    // A FileDataOffset of 0 means slices, for which the writer reports both offsets as 0. In a
    // single package StartOffset counts from the start of the file data, in slices from the start
    // of the slice file, header included.
    if (written.Offsets.FileDataOffset != 0) {
      Open(written.SetupFile);
      File.seekg(written.Offsets.FileDataOffset + location.StartOffset);
    } else {
      OpenSlice(location.FirstSlice);
      File.seekg(location.StartOffset);
    }
    // The marker is read straight from the file without touching BytesLeft, because
    // ChunkStoredSize counts only the data behind it.
    std::string marker(4, '\0');
    File.read(marker.data(), 4);
    EXPECT_EQ(marker, package::ChunkMarker);
  }

  // The decompressors take a plain function and a data pointer. The pointer carries the reader,
  // and this function passes the call on to its Read.
  static win::DWORD ReadProc(void* data, void* buffer, win::DWORD count) {
    return static_cast<TChunkReader*>(data)->Read(static_cast<char*>(buffer), count);
  }

 private:
  // Assigning a new stream also drops the end-of-file state left from the previous slice, which
  // would make every further read fail. The ASSERT macros return from the function they stand in,
  // so they need one that returns void, as here and in OpenSlice.
  void Open(const fs::path& path) {
    File = std::ifstream(path, std::ios::binary);
    ASSERT_TRUE(File) << path;
  }

  // The header is consumed here, which leaves the position at the first byte behind it. That is
  // where a continued chunk goes on. For the first slice the constructor then seeks to
  // StartOffset.
  void OpenSlice(std::int32_t slice) {
    ASSERT_LT(static_cast<std::size_t>(slice), Written.SliceFiles.size());
    const fs::path& path = Written.SliceFiles[slice];
    Open(path);
    std::string header(package::SliceHeaderSize, '\0');
    File.read(header.data(), header.size());
    EXPECT_EQ(header.substr(0, 8), package::SliceFileID);
    // The size is stored with its lowest byte first: 30 75 00 00 gives 0x7530, or 30000. The casts
    // to unsigned char keep bytes from 0x80 up from being sign-extended, and the top byte is
    // widened before the shift because it could overflow an int.
    const auto totalSize = static_cast<std::uint32_t>(static_cast<unsigned char>(header[8]) |
                                                      static_cast<unsigned char>(header[9]) << 8 |
                                                      static_cast<unsigned char>(header[10]) << 16 |
                                                      static_cast<std::uint32_t>(static_cast<unsigned char>(header[11])) << 24);
    // The stored total includes the header itself.
    EXPECT_EQ(totalSize, fs::file_size(path));
    Slice = slice;
  }

  // Fills the buffer across slice borders, so the decompressor sees the chunk as one stream. With
  // slices of 30000 bytes, each slice that a chunk runs through completely supplies 29988 bytes,
  // the rest being its header.
  win::DWORD Read(char* buffer, win::DWORD count) {
    // Without this limit the read would run on into the next chunk or the offset table, since
    // neither layout ends the file where the chunk ends.
    count = static_cast<win::DWORD>(std::min<std::uint64_t>(count, BytesLeft));
    win::DWORD done = 0;
    while (done < count) {
      File.read(buffer + done, count - done);
      done += static_cast<win::DWORD>(File.gcount());
      if (done < count) {
        // A single package has no next file, and no data of this chunk lies beyond LastSlice. The
        // decompressor then gets the smaller count.
        if (Written.Offsets.FileDataOffset != 0 || Slice >= Location.LastSlice) break;
        OpenSlice(Slice + 1);
      }
    }
    BytesLeft -= done;
    return done;
  }

  const TWrittenPackage& Written;
  const TFileLocationEntry& Location;
  std::uint64_t BytesLeft;
  std::ifstream File;
  // Stays 0 for a single package, where it is not used.
  std::int32_t Slice = 0;
};

// Every call starts afresh at the beginning of the chunk, because a file in the middle of the
// compressed stream cannot be reached directly. Files can therefore be extracted in any order.
std::string ExtractFile(const TWrittenPackage& written, TFileCompression compression,
                        const TFileLocationEntry& location) {
  TChunkReader reader(written, location);
  std::unique_ptr<package::TCustomDecompressor> decompressor;
  if (compression == TFileCompression::Zlib)
    decompressor = std::make_unique<package::TZDecompressor>(&TChunkReader::ReadProc, &reader);
  else
    decompressor = std::make_unique<package::TBZDecompressor>(&TChunkReader::ReadProc, &reader);
  // OffsetInChunk counts decompressed bytes, so what lies before the file is decompressed and
  // thrown away. For one.bin that is the 20000 bytes of readme.txt.
  std::string skipped(location.OffsetInChunk, '\0');
  if (!skipped.empty()) decompressor->DecompressInto(skipped.data(), static_cast<win::DWORD>(skipped.size()));
  std::string data(location.OriginalSize, '\0');
  // An empty file needs no decompression at all, but creating the reader has still checked its
  // chunk marker.
  if (!data.empty()) decompressor->DecompressInto(data.data(), static_cast<win::DWORD>(data.size()));
  return data;
}

// What the header must read back as: the definition's, with the counts,
// DiskSliceCount and shBzip2Data the writer sets.
package::TSetupHeader ExpectedHeader(const TPackageDefinition& definition) {
  package::TSetupHeader header = definition.Header;
  auto count = [](const auto& list) { return static_cast<std::int32_t>(list.size()); };
  header.NumLanguageEntries = count(definition.Languages);
  header.NumTypeEntries = count(definition.Types);
  header.NumComponentEntries = count(definition.Components);
  header.NumTaskEntries = count(definition.Tasks);
  header.NumDirEntries = count(definition.Dirs);
  header.NumFileEntries = count(definition.Files);
  header.NumFileLocationEntries = count(definition.Files) - 1;  // all but the external file
  header.NumIconEntries = count(definition.Icons);
  header.NumIniEntries = count(definition.IniEntries);
  header.NumRegistryEntries = count(definition.RegistryEntries);
  header.NumInstallDeleteEntries = count(definition.InstallDeleteEntries);
  header.NumUninstallDeleteEntries = count(definition.UninstallDeleteEntries);
  header.NumRunEntries = count(definition.RunEntries);
  header.NumUninstallRunEntries = count(definition.UninstallRunEntries);
  header.DiskSliceCount = definition.Output.Layout == TOutputLayout::Slices ? definition.Output.SlicesPerDisk : 1;
  // The flag is set or cleared explicitly, so the expectation does not depend on what the sample
  // header holds.
  if (definition.Compression == TFileCompression::Bzip2)
    header.Options.Include(package::shBzip2Data);
  else
    header.Options.Exclude(package::shBzip2Data);
  return header;
}

using TRoundTripCase = std::tuple<TFileCompression, TOutputLayout>;

// Runs each test once for every pairing of compression and layout. The constructor sets up the
// definition and the output path, and the tests do the building themselves.
class PackageRoundTripTest : public ::testing::TestWithParam<TRoundTripCase> {
 protected:
  PackageRoundTripTest() : Sample(Sources.Path()) {
    TPackageDefinition& definition = Sample.Definition;
    definition.Compression = std::get<0>(GetParam());
    definition.CompressionLevel = definition.Compression == TFileCompression::Zlib ? 6 : 1;
    definition.Output.Layout = std::get<1>(GetParam());
    if (definition.Output.Layout == TOutputLayout::Slices) {
      // Small slices, two per disk: the noise runs over several slices and
      // disks.
      definition.Output.MaxSliceSize = 30000;
      definition.Output.SlicesPerDisk = 2;
      definition.Output.DiskFolders = true;
      // For slices the output is the folder that receives the disks, for a single package it is
      // the file itself. Both lie under drive_c, so that InspectPackage can be given a Windows
      // path.
      Output = Prefix.HostPath("drive_c/out");
    } else {
      Output = Prefix.HostPath("drive_c/out/setup.cvp");
    }
  }

  // The path must lie under drive_c: drive_c/out/DISK1/SETUP.0 becomes C:\out\DISK1\SETUP.0.
  std::string WindowsPathOf(const fs::path& hostPath) const {
    std::string relative = fs::relative(hostPath, Prefix.HostPath("drive_c")).string();
    for (char& c : relative)
      if (c == '/') c = '\\';
    return "C:\\" + relative;
  }

  // Members are initialized in the order of declaration, and Sample writes its files into this
  // folder, so Sources has to stand before it.
  cvtest::TempDirectory Sources;
  cvtest::TempPrefix Prefix;
  SampleDefinition Sample;
  fs::path Output;
};

TEST_P(PackageRoundTripTest, TheEngineReadsBackWhatWasWritten) {
  const TPackageDefinition& definition = Sample.Definition;
  const TWrittenPackage written = WritePackage(definition, Output);
  const TInspectedPackage inspected = InspectPackage(WindowsPathOf(written.SetupFile));
  const TSetupData& read = inspected.SetupData;
  EXPECT_EQ(read, written.SetupData);

  // Against the definition itself, not only the writer's own account of it.
  EXPECT_EQ(read.Header, ExpectedHeader(definition));
  // Stops here if the list is empty, since the next line takes its first element.
  ASSERT_EQ(read.LanguageEntries.size(), 1u);
  package::TLanguageEntry language = read.LanguageEntries[0];
  package::LoadMessagesFile(language.Data.data(), language.Data.size());
  // The messages are loaded into the engine's global table, which is reset right afterwards so
  // that later tests do not find them there.
  EXPECT_EQ(package::MessageTable, definition.Languages[0].Messages);
  package::ResetMessageTable();
  // Data was made by the writer from Messages and has been checked through the table above. With
  // the definition's own value put back, a single comparison covers the remaining fields.
  language.Data = definition.Languages[0].Entry.Data;
  EXPECT_EQ(language, definition.Languages[0].Entry);
  EXPECT_EQ(read.TypeEntries, definition.Types);
  EXPECT_EQ(read.ComponentEntries, definition.Components);
  EXPECT_EQ(read.TaskEntries, definition.Tasks);
  EXPECT_EQ(read.DirEntries, definition.Dirs);
  EXPECT_EQ(read.IconEntries, definition.Icons);
  EXPECT_EQ(read.IniEntries, definition.IniEntries);
  EXPECT_EQ(read.RegistryEntries, definition.RegistryEntries);
  EXPECT_EQ(read.InstallDeleteEntries, definition.InstallDeleteEntries);
  EXPECT_EQ(read.UninstallDeleteEntries, definition.UninstallDeleteEntries);
  EXPECT_EQ(read.RunEntries, definition.RunEntries);
  EXPECT_EQ(read.UninstallRunEntries, definition.UninstallRunEntries);
  EXPECT_EQ(read.WizardImage, definition.WizardImage);
  EXPECT_EQ(read.WizardSmallImage, definition.WizardSmallImage);
  // WritePackage puts no library image into the package, not even when the files are compressed
  // with bzip2.
  EXPECT_EQ(read.Bzip2LibraryImage, "");

  ASSERT_EQ(read.FileEntries.size(), definition.Files.size());
  // Collects the indexes seen so far, so that two files pointing to the same location are noticed.
  std::set<std::int32_t> locationsUsed;
  for (std::size_t i = 0; i < definition.Files.size(); ++i) {
    const TFileDefinition& file = definition.Files[i];
    package::TFileEntry expected = file.Entry;
    // The writer assigns the index, so the definition cannot predict it. It is copied here to let
    // the other fields be compared, and checked by itself below.
    expected.LocationIndex = read.FileEntries[i].LocationIndex;
    EXPECT_EQ(read.FileEntries[i], expected) << i;
    const std::string* bytes = Sample.BytesOf(file);
    if (!bytes) {
      EXPECT_EQ(read.FileEntries[i].LocationIndex, -1);
      continue;
    }
    const std::int32_t index = read.FileEntries[i].LocationIndex;
    ASSERT_GE(index, 0);
    ASSERT_LT(static_cast<std::size_t>(index), read.FileLocationEntries.size());
    EXPECT_TRUE(locationsUsed.insert(index).second);
    const TFileLocationEntry& location = read.FileLocationEntries[index];
    SCOPED_TRACE(file.Source.filename().string());
    EXPECT_EQ(location.OriginalSize, bytes->size());
    EXPECT_EQ(location.CRC, package::GetCRC32(bytes->data(), bytes->size()));
    // The high half is widened to 64 bits before the shift. Shifting the 32-bit value by 32 would
    // be undefined.
    EXPECT_EQ(std::uint64_t{location.TimeStamp.dwHighDateTime} << 32 | location.TimeStamp.dwLowDateTime,
              SourceFileTime);
    EXPECT_TRUE(location.Flags.Contains(package::flTimeIsUTC));
    EXPECT_EQ(ExtractFile(written, definition.Compression, location), *bytes);
  }

  const auto& locations = read.FileLocationEntries;
  // Looks a location up by its source's name. A name that is not in the list throws, which fails
  // the test instead of returning a reference to nothing.
  auto locationOf = [&](const std::string& name) -> const TFileLocationEntry& {
    for (std::size_t i = 0; i < definition.Files.size(); ++i)
      if (definition.Files[i].Source.filename() == name) return locations[read.FileEntries[i].LocationIndex];
    throw std::logic_error("no file " + name);
  };
  EXPECT_TRUE(locationOf("app.exe").Flags.Contains(package::flHasVersion));
  // Each half of the version holds two 16-bit numbers: 0x00020005 and 0x0007000B stand for
  // 2.5.7.11.
  EXPECT_EQ(locationOf("app.exe").FileVersionMS, 0x00020005u);
  EXPECT_EQ(locationOf("app.exe").FileVersionLS, 0x0007000Bu);
  EXPECT_EQ(locationOf("lib.dll").FileVersionMS, 0x000A0000u);
  EXPECT_FALSE(locationOf("readme.txt").Flags.Contains(package::flHasVersion));
  EXPECT_EQ(locationOf("readme.txt").FileVersionMS, 0u);

  // Files of one chunk share it, in list order; the others have their own.
  const TFileLocationEntry& empty = locationOf("empty.dat");
  const TFileLocationEntry& readme = locationOf("readme.txt");
  const TFileLocationEntry& one = locationOf("one.bin");
  // StartOffset and ChunkStoredSize describe the chunk, not the file, so they are the same for
  // every file in it. Only OffsetInChunk tells the files apart.
  EXPECT_EQ(readme.StartOffset, empty.StartOffset);
  EXPECT_EQ(one.StartOffset, empty.StartOffset);
  EXPECT_EQ(readme.ChunkStoredSize, empty.ChunkStoredSize);
  EXPECT_EQ(readme.OffsetInChunk, 0u);
  EXPECT_EQ(one.OffsetInChunk, readme.OriginalSize);
  EXPECT_EQ(locationOf("lib.dll").OffsetInChunk, locationOf("app.exe").OriginalSize);
  std::set<std::pair<std::int32_t, std::uint32_t>> chunkStarts;
  // A start is the pair of slice and offset, because chunks in different slices may begin at the
  // same offset. Seven locations must come down to four starts.
  for (const TFileLocationEntry& location : locations) chunkStarts.insert({location.FirstSlice, location.StartOffset});
  EXPECT_EQ(chunkStarts.size(), 4u);
  EXPECT_EQ(written.ChunkCount, 4);
}

TEST_P(PackageRoundTripTest, LaysOutTheFilesAsTheEngineLooksForThem) {
  const TPackageDefinition& definition = Sample.Definition;
  const TWrittenPackage written = WritePackage(definition, Output);
  const std::string setupFile = ReadHostFile(written.SetupFile);
  const std::array<char, package::SetupDataIDSize> id = package::SetupDataID();
  // The sample sets no loader, so the identification stands at the very start of the file.
  EXPECT_EQ(setupFile.substr(0, id.size()), std::string(id.data(), id.size()));
  const TInspectedPackage inspected = InspectPackage(WindowsPathOf(written.SetupFile));

  if (definition.Output.Layout == TOutputLayout::SingleFile) {
    EXPECT_EQ(written.SetupFile, Output);
    EXPECT_TRUE(written.SliceFiles.empty());
    EXPECT_EQ(inspected.FoundBy, TSetupDataSource::OffsetTable);
    EXPECT_EQ(inspected.FileDataOffset, written.Offsets.FileDataOffset);
    // The file data follows block 2 directly.
    EXPECT_EQ(inspected.SetupDataEnd, written.Offsets.FileDataOffset);
    // The offset table is the last thing in the package, so it can be found from the file size
    // alone.
    EXPECT_EQ(package::DecodeOffsetTable(setupFile.substr(setupFile.size() - package::OffsetTableSize),
                                         setupFile.size()),
              written.Offsets);
    for (const TFileLocationEntry& location : inspected.SetupData.FileLocationEntries) {
      EXPECT_EQ(location.FirstSlice, 0);
      EXPECT_EQ(location.LastSlice, 0);
    }
    // One entry in the folder also means that no temporary file was left beside the package.
    EXPECT_EQ(std::distance(fs::directory_iterator(Output.parent_path()), fs::directory_iterator()), 1)
        << "only the package";
    return;
  }

  EXPECT_EQ(written.SetupFile, Output / "DISK1" / "SETUP.0");
  // TChunkReader takes the zero FileDataOffset as the sign of slices.
  EXPECT_EQ(written.Offsets, (package::TPackageOffsets{0, 0}));
  // There is no offset table in this layout, so the setup data is recognized by its identification
  // and runs to the end of the file.
  EXPECT_EQ(inspected.FoundBy, TSetupDataSource::Identification);
  EXPECT_EQ(inspected.SetupDataEnd, setupFile.size());
  // Noise does not compress, and five slices hold at most 5 * 29988 = 149940 bytes of it, fewer
  // than the 150000 in noise.bin.
  ASSERT_GE(written.SliceFiles.size(), 5u);
  for (std::size_t slice = 0; slice < written.SliceFiles.size(); ++slice) {
    // Disks count from 1 and slices are lettered anew on each disk: slices 0 and 1 are 1a and 1b
    // in DISK1, slice 2 is 2a in DISK2.
    const int disk = static_cast<int>(slice / 2 + 1);
    const std::string name = "SliceBaseName-" + std::to_string(disk) + static_cast<char>('a' + slice % 2) + ".bin";
    EXPECT_EQ(written.SliceFiles[slice], Output / ("DISK" + std::to_string(disk)) / name);
    EXPECT_LE(fs::file_size(written.SliceFiles[slice]), definition.Output.MaxSliceSize);
  }
  // Every slice but the last is full, or too full for another chunk marker.
  for (std::size_t slice = 0; slice + 1 < written.SliceFiles.size(); ++slice)
    EXPECT_GT(fs::file_size(written.SliceFiles[slice]) + package::ChunkMarker.size() + 1,
              definition.Output.MaxSliceSize);
  bool spansDisks = false;
  for (const TFileLocationEntry& location : inspected.SetupData.FileLocationEntries) {
    EXPECT_LE(location.FirstSlice, location.LastSlice);
    EXPECT_GE(location.StartOffset, package::SliceHeaderSize);
    if (package::SliceDiskNumber(location.FirstSlice, 2) != package::SliceDiskNumber(location.LastSlice, 2))
      spansDisks = true;
  }
  // Makes sure that the sample really has a chunk running from one disk to the next. Otherwise the
  // extraction test would pass without having tried that.
  EXPECT_TRUE(spansDisks);
}

INSTANTIATE_TEST_SUITE_P(CompressionsAndLayouts, PackageRoundTripTest,
                         ::testing::Combine(::testing::Values(TFileCompression::Zlib, TFileCompression::Bzip2),
                                            ::testing::Values(TOutputLayout::SingleFile, TOutputLayout::Slices)),
                         [](const ::testing::TestParamInfo<TRoundTripCase>& info) {
                           // GoogleTest wants unique names made of letters and digits, such as
                           // ZlibSlices.
                           return std::string(std::get<0>(info.param) == TFileCompression::Zlib ? "Zlib" : "Bzip2") +
                                  (std::get<1>(info.param) == TOutputLayout::SingleFile ? "SingleFile" : "Slices");
                         });

// MinSliceSize is 17: the 12-byte header, the 4-byte chunk marker and one byte of data. A slice
// that only continues a chunk has five bytes for data.
TEST(PackageWriterTest, TheSmallestSlicesStillHoldEveryChunk) {
  cvtest::TempDirectory sources;
  cvtest::TempDirectory output;
  SampleDefinition sample(sources.Path());
  // Five bytes of chunk data per slice: only the small files.
  std::erase_if(sample.Definition.Files, [&](const TFileDefinition& file) {
    const std::string* bytes = sample.BytesOf(file);
    // The external file has no bytes and stays in the list, along with empty.dat and one.bin.
    return bytes && bytes->size() > 1;
  });
  // With one slice per disk the file name has no letter, and without disk folders the slices lie
  // directly in the output folder.
  sample.Definition.Output = {TOutputLayout::Slices, MinSliceSize, 1, false};
  const TWrittenPackage written = WritePackage(sample.Definition, output.Path());
  EXPECT_EQ(written.SliceFiles.front(), fs::path(output / "SliceBaseName-1.bin"));
  for (const TFileDefinition& file : sample.Definition.Files) {
    const std::string* bytes = sample.BytesOf(file);
    if (!bytes) continue;
    // The distance from the start of the vector is the file's index, which works only because the
    // loop variable is a reference to the element itself. FileEntries keeps the order of Files.
    const package::TFileEntry& entry = written.SetupData.FileEntries[&file - sample.Definition.Files.data()];
    EXPECT_EQ(ExtractFile(written, TFileCompression::Zlib, written.SetupData.FileLocationEntries[entry.LocationIndex]),
              *bytes);
  }
}

TEST(PackageWriterTest, APackageWithoutFilesHasEmptyFileData) {
  cvtest::TempDirectory sources;
  cvtest::TempDirectory output;
  SampleDefinition sample(sources.Path());
  // This removes the external file as well, so no file entry is left at all.
  sample.Definition.Files.clear();
  const TWrittenPackage written = WritePackage(sample.Definition, output / "setup.cvp");
  EXPECT_EQ(written.ChunkCount, 0);
  EXPECT_TRUE(written.SetupData.FileLocationEntries.empty());
  // The offset table starts exactly where the file data would.
  EXPECT_EQ(fs::file_size(written.SetupFile), written.Offsets.FileDataOffset + package::OffsetTableSize);
}

TEST(PackageWriterTest, ALoaderLineComesFirstAndTheOffsetsCountIt) {
  cvtest::TempDirectory sources;
  cvtest::TempPrefix prefix;
  SampleDefinition sample(sources.Path());
  sample.Definition.Loader = DefaultLoader;
  const TWrittenPackage written = WritePackage(sample.Definition, prefix.HostPath("drive_c/setup.bin"));
  const std::string line = "#!/usr/bin/env cvload\n";
  const std::string bytes = ReadHostFile(written.SetupFile);
  EXPECT_EQ(bytes.substr(0, line.size()), line);
  // The offsets count from the start of the whole file, so the 22 bytes of the line are included.
  EXPECT_EQ(written.Offsets.SetupDataOffset, line.size());
  EXPECT_EQ(package::DecodeOffsetTable(bytes.substr(bytes.size() - package::OffsetTableSize), bytes.size()),
            written.Offsets);
  // The engine's readers find everything where the table says.
  const TInspectedPackage inspected = InspectPackage("C:\\setup.bin");
  EXPECT_EQ(inspected.FoundBy, TSetupDataSource::OffsetTable);
  EXPECT_EQ(inspected.SetupDataOffset, line.size());
  EXPECT_EQ(inspected.SetupData, written.SetupData);
  // TChunkReader seeks by FileDataOffset, so extracting the files shows that this offset counts
  // the line too.
  for (const TFileDefinition& file : sample.Definition.Files) {
    const std::string* source = sample.BytesOf(file);
    if (!source) continue;
    const package::TFileEntry& entry = written.SetupData.FileEntries[&file - sample.Definition.Files.data()];
    EXPECT_EQ(ExtractFile(written, TFileCompression::Zlib, written.SetupData.FileLocationEntries[entry.LocationIndex]),
              *source);
  }
  // Whoever may read it may run it.
  const fs::perms mode = fs::status(written.SetupFile).permissions();
  // For owner, group and others alike, the execute bit must match the read bit. A file that would
  // have had mode 0640 is expected to have 0750.
  for (auto [read, execute] : {std::pair{fs::perms::owner_read, fs::perms::owner_exec},
                               std::pair{fs::perms::group_read, fs::perms::group_exec},
                               std::pair{fs::perms::others_read, fs::perms::others_exec}})
    EXPECT_EQ((mode & read) != fs::perms::none, (mode & execute) != fs::perms::none);
  EXPECT_NE(mode & fs::perms::owner_exec, fs::perms::none);
}

// Everything in a directory tree, so that a failed build can be shown to
// have changed nothing.
std::map<std::string, std::string> Snapshot(const fs::path& root) {
  // Maps each relative path to the file's content, or to "/" for a folder, so empty folders count
  // as well. A missing root gives an empty map. Times and permissions are not recorded.
  std::map<std::string, std::string> entries;
  if (!fs::exists(root)) return entries;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root))
    entries[fs::relative(entry.path(), root).string()] = entry.is_regular_file() ? ReadHostFile(entry.path()) : "/";
  return entries;
}

class FailedBuildTest : public ::testing::Test {
 protected:
  // Puts an old package and an old slice folder in place first, so that a failed build has
  // something it could damage. The snapshot has to come after both.
  FailedBuildTest() : Sample(Sources.Path()) {
    WriteHostFile(Output / "setup.cvp", "the package of the last build");
    WriteHostFile(Output / "old/SETUP.0", "old setup data");
    Before = Snapshot(Output.Path());
  }

  // Builds Sample.Definition as the test has changed it. The text needs to be only a part of the
  // message. An exception of another type is not caught here and fails the test.
  void ExpectFailureMentioning(const fs::path& output, const std::string& text) {
    try {
      WritePackage(Sample.Definition, output);
      ADD_FAILURE() << "the build succeeded";
    } catch (const EPackageWriteError& error) {
      EXPECT_NE(std::string(error.what()).find(text), std::string::npos) << error.what();
    }
    // Runs after an unexpected success too, as ADD_FAILURE does not end the function.
    EXPECT_EQ(Snapshot(Output.Path()), Before);
  }

  cvtest::TempDirectory Sources;
  cvtest::TempDirectory Output;
  SampleDefinition Sample;
  std::map<std::string, std::string> Before;
};

TEST_F(FailedBuildTest, AMissingSourceLeavesTheOldPackage) {
  // The missing file is the last in the list, so a writer that goes through the files in order has
  // already handled all the others when it fails.
  fs::remove(Sample.Definition.Files.back().Source);
  ExpectFailureMentioning(Output / "setup.cvp", Sample.Definition.Files.back().Source.string());
}

TEST_F(FailedBuildTest, AMissingSourceLeavesNoSlicesNorDiskFolders) {
  fs::remove(Sample.Definition.Files.back().Source);
  Sample.Definition.Output = {TOutputLayout::Slices, 30000, 1, true};
  // Neither level of this path exists yet, so a folder created for the build and left behind would
  // show up in the snapshot. The second call goes to a folder that already holds files.
  ExpectFailureMentioning(Output / "new/deeper", "lib.dll");
  ExpectFailureMentioning(Output / "old", "lib.dll");
}

TEST_F(FailedBuildTest, ADefinitionItCannotWriteNamesTheField) {
  struct Case {
    std::function<void(TPackageDefinition&)> Change;
    const char* Text;
  };
  // Several values lie just past a limit: 27 slices are one more than the letters a to z can name,
  // MinSliceSize - 1 is 16, and 0x80000000 is one more than a signed 32-bit number can hold.
  const Case cases[] = {
      {[](TPackageDefinition& d) { d.Languages.clear(); }, "no language"},
      {[](TPackageDefinition& d) { d.CompressionLevel = 10; }, "CompressionLevel 10"},
      {[](TPackageDefinition& d) {
         d.Compression = TFileCompression::Bzip2;
         d.CompressionLevel = 0;
       },
       "bzip2 levels are 1 to 9"},
      {[](TPackageDefinition& d) { d.Output = {TOutputLayout::Slices, 100000, 27, false}; }, "SlicesPerDisk 27"},
      {[](TPackageDefinition& d) { d.Output = {TOutputLayout::Slices, 100000, 0, false}; }, "SlicesPerDisk 0"},
      {[](TPackageDefinition& d) { d.Output = {TOutputLayout::Slices, MinSliceSize - 1, 1, false}; },
       "MaxSliceSize 16"},
      {[](TPackageDefinition& d) { d.Output = {TOutputLayout::Slices, 0x80000000ull, 1, false}; },
       "MaxSliceSize 2147483648"},
      {[](TPackageDefinition& d) {
         // The layout is changed too, because the base name is for slice files. It also makes the
         // loop below build into the folder instead of the package file.
         d.Output.Layout = TOutputLayout::Slices;
         d.Header.SliceBaseName.clear();
       },
       "SliceBaseName is empty"},
      {[](TPackageDefinition& d) {
         d.Output.Layout = TOutputLayout::Slices;
         // Used as it stands, this name would lead out of the output folder.
         d.Header.SliceBaseName = "../escape";
       },
       "not a plain file name"},
      {[](TPackageDefinition& d) { d.Languages[0].Messages[package::TMessageId{5}] = std::string("a\0b", 3); },
       "language \"german\""},
      {[](TPackageDefinition& d) { d.Loader = "cvload"; }, "must be the absolute path"},
      {[](TPackageDefinition& d) { d.Loader = "/usr/bin/cvload\n--evil"; }, "holds a control character"},
      {[](TPackageDefinition& d) { d.Loader = "/usr/bin/env cvload -v"; }, "more than one blank"},
      {[](TPackageDefinition& d) { d.Loader = "/" + std::string(125, 'x'); }, "is too long"},
      {[](TPackageDefinition& d) {
         d.Output.Layout = TOutputLayout::Slices;
         d.Loader = DefaultLoader;
       },
       "only for a single package file"},
  };
  // Each case starts from this copy, so the changes of one case do not carry over to the next.
  const TPackageDefinition original = Sample.Definition;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Text);
    Sample.Definition = original;
    c.Change(Sample.Definition);
    ExpectFailureMentioning(Sample.Definition.Output.Layout == TOutputLayout::Slices ? Output / "old"
                                                                                       : Output / "setup.cvp",
                            c.Text);
  }
}

TEST_F(FailedBuildTest, ASuccessfulBuildReplacesThePackageAndLeavesNoTemporaries) {
  const TWrittenPackage written = WritePackage(Sample.Definition, Output / "setup.cvp");
  EXPECT_NE(ReadHostFile(Output / "setup.cvp"), "the package of the last build");
  std::map<std::string, std::string> after = Snapshot(Output.Path());
  // The same number of entries, together with every old name still being present, means that
  // nothing was added. The contents may differ, as setup.cvp must.
  EXPECT_EQ(after.size(), Before.size());
  for (const auto& [name, content] : Before) EXPECT_TRUE(after.count(name)) << name;
}

}  // namespace
}  // namespace packbuild
