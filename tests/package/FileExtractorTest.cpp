/*
 * Writes real packages with the packbuild writer and extracts files from them with TFileExtractor.
 * Write creates the source files, builds the package in C:\pkg and fills Source, which the
 * extractor is then constructed from, so it has to run first. Extract sends one file to C:\out.bin
 * and returns its bytes for comparison. The tests cover packages in one file and in slices spread
 * over disks, damaged data, progress reports and the question for a missing disk.
 */
#include "package/FileExtractor.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "package/Messages.h"
#include "package/ZlibErrors.h"
#include "packbuild/MessagesSource.h"
#include "packbuild/PackageWriter.h"
#include "packbuild/Resources.h"
#include "support/TempPrefix.h"
#include "win/Abort.h"
#include "win/Api.h"

namespace {

namespace fs = std::filesystem;
using packbuild::TFileCompression;
using packbuild::TOutputLayout;
using packbuild::TPackageDefinition;

std::string Noise(std::size_t size, unsigned seed) {
  std::mt19937 random(seed);
  std::string bytes(size, '\0');
  // The cast keeps the low 8 bits of each number. The result barely compresses, so packed sizes
  // stay close to the sizes given, which the slice tests depend on.
  for (char& c : bytes) c = static_cast<char>(random());
  return bytes;
}

std::string ReadHostFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  // The empty braces stand for the end-of-stream iterator. A file that cannot be opened gives an
  // empty string.
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteHostFile(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  // Replaces an existing file; the temporary stream closes it at the end of the statement.
  std::ofstream(path, std::ios::binary) << bytes;
}

struct SourceFile {
  std::string Name;
  std::string Bytes;
  // Files with the same name here share a chunk; an empty name gives the file a chunk of its own.
  std::string Chunk;
};

// A package of the given files written into the prefix's C:\pkg, and the
// extractor's view of it.
class FileExtractorTest : public ::testing::Test {
 protected:
  // The message table and LastSliceDir are global, so they are set before each test and cleared
  // after it, or one test's answers would reach the next. The replaced message gives the tests a
  // known text to compare.
  FileExtractorTest() {
    package::StoreBuiltInMessages();
    package::MessageTable[package::TMessageId::FileDataCorrupted] = "The source file is corrupted";
    package::LastSliceDir.clear();
  }
  ~FileExtractorTest() override {
    package::ResetMessageTable();
    package::LastSliceDir.clear();
  }

  // Turns a host path below drive_c into the path the extractor sees: drive_c/pkg/setup.cvp
  // becomes C:\pkg\setup.cvp.
  std::string WindowsPath(const fs::path& hostPath) const {
    std::string relative = fs::relative(hostPath, Prefix.HostPath("drive_c")).string();
    for (char& c : relative)
      if (c == '/') c = '\\';
    return "C:\\" + relative;
  }

  // Packs the files in the given order, so the index in the list is the file number that Extract
  // and Location take. Calling it again replaces Written and Source; an extractor for the new
  // package has to be made afterwards.
  packbuild::TWrittenPackage Write(const std::vector<SourceFile>& files, TFileCompression compression,
                                   packbuild::TOutputDefinition output, int level = 6) {
    TPackageDefinition definition;
    definition.Header.SliceBaseName = "data";
    definition.Languages.push_back(
        packbuild::ReadMessagesSource(packbuild::ResourcesDir() / "messages" / "English.toml"));
    definition.Compression = compression;
    definition.CompressionLevel = level;
    definition.Output = output;
    for (const SourceFile& file : files) {
      // The sources live in a directory outside the prefix, so the extractor cannot come across
      // them in place of the package.
      fs::path source = fs::path(Sources.Path()) / file.Name;
      WriteHostFile(source, file.Bytes);
      packbuild::TFileDefinition entry;
      entry.Entry.DestName = "{app}\\" + file.Name;
      entry.Source = source;
      entry.Chunk = file.Chunk;
      definition.Files.push_back(entry);
    }
    fs::path target = Prefix.HostPath("drive_c/pkg");
    // For a single file the target is the file itself, for slices the folder that receives them.
    if (output.Layout == TOutputLayout::SingleFile) target /= "setup.cvp";
    Written = packbuild::WritePackage(definition, target);
    // From here on the package is described as the extractor needs it, with Windows paths and with
    // the offset and slice count that the writer reported.
    Source.SourceExeFilename = WindowsPath(Written.SetupFile);
    Source.SourceDir = WindowsPath(Written.SetupFile.parent_path());
    Source.FileDataOffset = Written.Offsets.FileDataOffset;
    Source.SliceBaseName = "data";
    Source.DiskSliceCount = Written.SetupData.Header.DiskSliceCount;
    Source.Bzip2Data = compression == TFileCompression::Bzip2;
    return Written;
  }

  // A file entry does not hold its position itself but the index of a location entry.
  const package::TFileLocationEntry& Location(std::size_t file) const {
    return Written.SetupData.FileLocationEntries[Written.SetupData.FileEntries[file].LocationIndex];
  }

  // The bytes of file number `file`, extracted into C:\out.
  std::string Extract(package::TFileExtractor& extractor, std::size_t file, win::DWORD* progressTotal = nullptr,
                      int* progressCalls = nullptr) {
    const std::string target = "C:\\out.bin";
    // Share mode 0 keeps others from opening the output, so the handle is closed before the bytes
    // are read back.
    win::HANDLE out = win::CreateFile(target, win::GENERIC_WRITE, 0, win::CREATE_ALWAYS, 0);
    EXPECT_NE(out, win::INVALID_HANDLE_VALUE);
    try {
      // The callback receives the size of the latest piece, not a running total, hence the
      // addition.
      extractor.DecompressFile(Location(file), out, [&](win::DWORD bytes) {
        if (progressTotal) *progressTotal += bytes;
        if (progressCalls) ++*progressCalls;
      });
    } catch (...) {
      // The handle is closed on failure as well, since tests extract to the same path again, and
      // the exception goes on to the test that expects it.
      win::CloseHandle(out);
      throw;
    }
    win::CloseHandle(out);
    return ReadHostFile(Prefix.HostPath("drive_c/out.bin"));
  }

  cvtest::TempDirectory Sources;
  cvtest::TempPrefix Prefix;
  packbuild::TWrittenPackage Written;
  package::TExtractionSource Source;
};

struct LayoutCase {
  const char* Name;
  TFileCompression Compression;
  packbuild::TOutputDefinition Output;
};

class ExtractionLayouts : public FileExtractorTest, public ::testing::WithParamInterface<LayoutCase> {};

// Files of all sizes in shared and own chunks, over slices small enough that
// chunks span slices and disks; the insert-disk question is never needed.
TEST_P(ExtractionLayouts, EveryFileComesBackInOrderAndOutOfOrder) {
  // Chunk "one" holds at least 220000 bytes that do not compress, which at 40000 per slice reaches
  // over six slices and, with three slices per disk, onto a second disk. The empty file sits
  // between two others of the same chunk.
  std::vector<SourceFile> files = {{"a.bin", Noise(70000, 1), "one"},
                                   {"empty.txt", "", "one"},
                                   {"b.bin", Noise(150000, 2), "one"},
                                   {"c.txt", std::string(5000, 'c'), ""},
                                   {"d.bin", Noise(40000, 3), "two"}};
  Write(files, GetParam().Compression, GetParam().Output);
  package::TFileExtractor extractor(Source, nullptr);
  // In package order each file of a shared chunk continues where the previous one ended. The
  // second loop breaks that order: file 0 lies before file 2 in the same chunk, so the chunk has
  // to be decompressed again from its start.
  for (std::size_t i = 0; i < files.size(); ++i) EXPECT_EQ(Extract(extractor, i), files[i].Bytes) << files[i].Name;
  // Backwards inside the first chunk, then into another chunk and back.
  for (std::size_t i : {2u, 0u, 4u, 2u}) EXPECT_EQ(Extract(extractor, i), files[i].Bytes) << files[i].Name;
}

// The numbers in the output settings are the slice size and the slices per disk, and the flag asks
// for a folder per disk. The lambda names each test after its case.
INSTANTIATE_TEST_SUITE_P(
    , ExtractionLayouts,
    ::testing::Values(LayoutCase{"SingleFileZlib", TFileCompression::Zlib, {TOutputLayout::SingleFile, 0, 1, false}},
                      LayoutCase{"SingleFileBzip2", TFileCompression::Bzip2, {TOutputLayout::SingleFile, 0, 1, false}},
                      LayoutCase{"OneSlicePerDisk", TFileCompression::Zlib, {TOutputLayout::Slices, 40000, 1, false}},
                      LayoutCase{"ThreeSlicesPerDiskInDiskFolders", TFileCompression::Bzip2,
                                 {TOutputLayout::Slices, 40000, 3, true}}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(FileExtractorTest, AnEmptyFileWritesNothingAndReportsNoProgress) {
  Write({{"empty.txt", "", ""}}, TFileCompression::Zlib, {});
  package::TFileExtractor extractor(Source, nullptr);
  win::DWORD total = 0;
  int calls = 0;
  EXPECT_EQ(Extract(extractor, 0, &total, &calls), "");
  // No call at all, not even one reporting 0 bytes.
  EXPECT_EQ(calls, 0);
}

TEST_F(FileExtractorTest, ProgressCoversTheFileInPieces) {
  Write({{"big.bin", Noise(200000, 4), ""}}, TFileCompression::Zlib, {});
  package::TFileExtractor extractor(Source, nullptr);
  win::DWORD total = 0;
  int calls = 0;
  Extract(extractor, 0, &total, &calls);
  EXPECT_EQ(total, 200000u);
  // 3 * 65536 = 196608, which leaves 3392 bytes for the fourth call.
  EXPECT_EQ(calls, 4);  // three pieces of 64 KB and the rest
}

// Stored deflate blocks: a changed byte decompresses fine and only the CRC
// can tell.
TEST_F(FileExtractorTest, ADataByteChangedInThePackageIsReportedNotWritten) {
  std::string bytes = std::string(3000, 'x') + "payload" + std::string(3000, 'y');
  // Level 0 makes zlib store the bytes unpacked, so the word can be found in the package and
  // changed without breaking the deflate stream.
  Write({{"a.txt", bytes, "one"}, {"b.txt", "after", "one"}}, TFileCompression::Zlib, {}, 0);
  std::string package = ReadHostFile(Written.SetupFile);
  // The search starts at the file data, so nothing in front of it can match.
  std::size_t at = package.find("payload", Written.Offsets.FileDataOffset);
  ASSERT_NE(at, std::string::npos);
  package[at] ^= 0x20;
  WriteHostFile(Written.SetupFile, package);
  package::TFileExtractor extractor(Source, nullptr);
  try {
    Extract(extractor, 0);
    FAIL() << "no error";
  } catch (const package::EFileDataCorrupted& error) {
    EXPECT_STREQ(error.what(), "The source file is corrupted");
  }
}

TEST_F(FileExtractorTest, DamagedSlicesAndChunksAreMessage147) {
  struct Damage {
    const char* Name;
    std::size_t Offset;  // in the first slice
  };
  for (Damage damage : {Damage{"slice id", 0}, Damage{"slice size", 8}, Damage{"chunk marker", 12}}) {
    // Written anew in each round, so that only one kind of damage is present at a time.
    Write({{"a.bin", Noise(1000, 5), ""}}, TFileCompression::Zlib, {TOutputLayout::Slices, 0, 1, false});
    std::string slice = ReadHostFile(Written.SliceFiles[0]);
    // The offsets follow the start of a slice: an id of 8 bytes, a size of 4, then the marker of
    // the first chunk at 12.
    slice[damage.Offset] ^= 1;
    WriteHostFile(Written.SliceFiles[0], slice);
    package::TFileExtractor extractor(Source, nullptr);
    EXPECT_THROW(Extract(extractor, 0), package::EFileDataCorrupted) << damage.Name;
  }
}

TEST_F(FileExtractorTest, AChunkEndingEarlyIsDamageNotAReadFromTheStart) {
  Write({{"a.bin", Noise(100000, 6), ""}}, TFileCompression::Zlib, {});
  package::TFileLocationEntry location = Location(0);
  // Only this copy of the location is changed; the package stays sound. The extractor runs out of
  // chunk bytes while the stream still expects more.
  location.ChunkStoredSize /= 2;
  package::TFileExtractor extractor(Source, nullptr);
  // Opened by hand because Extract looks the location up itself and would use the correct one.
  win::HANDLE out = win::CreateFile("C:\\out.bin", win::GENERIC_WRITE, 0, win::CREATE_ALWAYS, 0);
  EXPECT_THROW(extractor.DecompressFile(location, out, nullptr), package::EZlibDataError);
  // Must come before Extract, which opens the same file without sharing.
  win::CloseHandle(out);
  // The failed chunk is restarted: the next request still gets sound data.
  EXPECT_EQ(Extract(extractor, 0), ReadHostFile(fs::path(Sources.Path()) / "a.bin"));
}

TEST_F(FileExtractorTest, ASliceIsFoundInTheNeighbouringDiskFolder) {
  std::string bytes = Noise(120000, 7);
  // 120000 incompressible bytes at 50000 per slice need at least three slices, here each in its
  // own disk folder.
  Write({{"a.bin", bytes, ""}}, TFileCompression::Zlib, {TOutputLayout::Slices, 50000, 1, true});
  ASSERT_GE(Written.SliceFiles.size(), 2u);
  EXPECT_EQ(Written.SliceFiles[1].parent_path().filename(), "DISK2");
  int questions = 0;
  package::TFileExtractor extractor(Source, [&](std::int32_t, const std::string&, std::string&) {
    ++questions;
    return false;
  });
  EXPECT_EQ(Extract(extractor, 0), bytes);
  EXPECT_EQ(questions, 0);
}

TEST_F(FileExtractorTest, TheDiskQuestionIsAskedOnceAndItsAnswerSearchedFirstLater) {
  std::string bytes = Noise(160000, 8);
  // At 50000 bytes per slice the data needs at least four slices. The second and third are moved
  // away below, the rest stay in the source folder.
  Write({{"a.bin", bytes, ""}}, TFileCompression::Zlib, {TOutputLayout::Slices, 50000, 1, false});
  ASSERT_GE(Written.SliceFiles.size(), 3u);
  // Disk 2 is in C:\elsewhere, disk 3 beside it in C:\DISK3.
  fs::path elsewhere = Prefix.HostPath("drive_c/elsewhere");
  fs::create_directories(elsewhere);
  fs::rename(Written.SliceFiles[1], elsewhere / Written.SliceFiles[1].filename());
  fs::create_directories(Prefix.HostPath("drive_c/DISK3"));
  fs::rename(Written.SliceFiles[2], Prefix.HostPath("drive_c/DISK3") / Written.SliceFiles[2].filename());
  std::vector<std::pair<std::int32_t, std::string>> questions;
  package::TFileExtractor extractor(Source, [&](std::int32_t disk, const std::string& name, std::string& path) {
    questions.emplace_back(disk, name);
    // The path comes in holding the folder searched so far and goes out holding the answer;
    // returning true means to go on with it.
    EXPECT_EQ(path, Source.SourceDir);
    path = "C:\\elsewhere";
    return true;
  });
  EXPECT_EQ(Extract(extractor, 0), bytes);
  // Disk 3 must be found without a second question, by looking for a DISK3 folder next to the
  // folder that was the answer.
  ASSERT_EQ(questions.size(), 1u);
  EXPECT_EQ(questions[0], std::make_pair(2, std::string("data-2.bin")));
  // The answer stays remembered even though a later slice came from another folder.
  EXPECT_EQ(package::LastSliceDir, "C:\\elsewhere");
}

TEST_F(FileExtractorTest, CancellingTheDiskQuestionIsTheSilentAbort) {
  Write({{"a.bin", Noise(120000, 9), ""}}, TFileCompression::Zlib, {TOutputLayout::Slices, 50000, 1, false});
  // The file continues into the second slice, so extraction cannot finish without asking for it.
  fs::remove(Written.SliceFiles[1]);
  package::TFileExtractor extractor(Source, [](std::int32_t, const std::string&, std::string&) { return false; });
  // Declining raises EAbort, a different type from the corruption errors, so a caller can tell a
  // cancelled extraction from a damaged package.
  EXPECT_THROW(Extract(extractor, 0), win::EAbort);
}

}  // namespace
