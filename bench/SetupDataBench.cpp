// Reading the setup data of a large package: 50,000 file entries (tiny
// files, 500 to a chunk, so that every entry has its file location), written
// by the package writer, then read the way start-up reads it: the
// identification, block 1 through the engine's block and record readers with
// the version filter, block 2 with the file locations. Prints the time of the
// build and the best and median time of the read.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "package/CompressedBlock.h"
#include "package/InstallOnThisVersion.h"
#include "package/PackageLayout.h"
#include "package/RecordReader.h"
#include "package/RecordSource.h"
#include "packbuild/PackageWriter.h"
#include "win/Api.h"
#include "win/prefix/PrefixHost.h"

namespace {

namespace fs = std::filesystem;

// Makes the source files and one package from them on the prefix's drive C, then reads its setup
// data several times through the win file calls. main installs the prefix host first, because
// ReadSetupData opens the package by its Windows path, and puts the previous host back at the end.
// Making the sources, writing the package and reading it are timed separately. An exception from
// any step is reported and turned into exit code 1.
constexpr int FileEntries = 50000;
constexpr int FilesPerChunk = 500;
// An odd number, so that the median is a measured time: index 3 of the seven sorted ones.
constexpr int Reads = 7;

using Clock = std::chrono::steady_clock;

double MillisecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Writes the source files to disk while it lists them, so the time main takes for this call is
// mostly that of creating 50,000 small files.
packbuild::TPackageDefinition LargeDefinition(const fs::path& sources) {
  packbuild::TPackageDefinition definition;
  definition.Header.AppName = "Setup data benchmark";
  definition.Header.MinVersion = {0x04000000, 0x04000000, 0};
  package::TLanguageEntry language;
  language.Name = "english";
  language.LanguageID = 0x0409;
  definition.Languages.push_back({language, {}});
  definition.WizardImage = "BM";
  definition.WizardSmallImage = "BM";
  for (int i = 0; i < FileEntries; ++i) {
    // Directories and chunks are cut differently: file 1500 lies in dir1 (1,000 a directory) but
    // in chunk3 (500 a chunk). That makes 50 directories and 100 chunks.
    const std::string directory = "dir" + std::to_string(i / 1000);
    const std::string name = "file" + std::to_string(i) + ".dat";
    const fs::path source = sources / directory / name;
    // The index rises by one, so the directory is made once, before the first of its files is
    // opened.
    if (i % 1000 == 0) fs::create_directories(source.parent_path());
    // The stream is a temporary, closed at the end of the statement, so the file is complete
    // before the package writer reads it. Each file holds its own name, so no two are alike.
    std::ofstream(source, std::ios::binary) << "content of " << name;
    packbuild::TFileDefinition file;
    file.Entry.DestName = "{app}\\" + directory + "\\" + name;
    file.Entry.Components = "main";
    file.Entry.MinVersion = definition.Header.MinVersion;
    file.Source = source;
    file.Chunk = "chunk" + std::to_string(i / FilesPerChunk);
    definition.Files.push_back(std::move(file));
  }
  return definition;
}

// What start-up does with the package file, and the number of entries kept.
std::size_t ReadSetupData(const std::string& fileName, const package::TWindowsVersion& running) {
  // Everything is read in file order through one handle. A package that cannot be opened throws,
  // which main turns into a message and a failing exit code.
  const win::HANDLE file = win::CreateFile(fileName, win::GENERIC_READ, win::FILE_SHARE_READ, win::OPEN_EXISTING);
  if (file == win::INVALID_HANDLE_VALUE) throw std::runtime_error("cannot open " + fileName);
  char id[package::SetupDataIDSize];
  win::DWORD read = 0;
  // Reading the identification also moves the file pointer to the first block, which is where
  // InitBlockRead starts.
  win::ReadFile(file, id, sizeof(id), &read);
  // One reader serves both blocks in turn. EndBlockRead has to come between them, as it leaves the
  // file pointer at the end of block 1, where the second InitBlockRead begins.
  auto reader = std::make_unique<package::TCompressedBlockReader>();
  package::TBlockRecordSource source(*reader);
  package::TSetupData data;
  package::InitBlockRead(file, *reader);
  package::ReadSetupBlock1(source, data, running);
  package::EndBlockRead(*reader);
  package::InitBlockRead(file, *reader);
  package::ReadSetupBlock2(source, data);
  package::EndBlockRead(*reader);
  win::CloseHandle(file);
  // Entries and locations are added together: with nothing filtered out, 50,000 of each give
  // 100,000.
  return data.FileEntries.size() + data.FileLocationEntries.size();
}

}  // namespace

int main() {
  std::mt19937_64 generator{std::random_device{}()};
  const fs::path root = fs::temp_directory_path() / ("cvbench-" + std::to_string(generator() % 1000000000));
  fs::create_directories(root / "sources");
  int status = 0;
  try {
    auto host = win::prefix::OpenPrefixHost(win::prefix::PrefixLayout{(root / "prefix").string(), "bench"}, {});
    // The host that was installed before is kept, to be put back after the measurements.
    std::unique_ptr<win::Host> previous = win::InstallHost(std::move(host));

    Clock::time_point start = Clock::now();
    const packbuild::TPackageDefinition definition = LargeDefinition(root / "sources");
    const double sourcesMs = MillisecondsSince(start);
    start = Clock::now();
    // The writer takes the host path; drive_c/setup.cvp is the file that ReadSetupData opens as
    // C:\setup.cvp.
    const packbuild::TWrittenPackage written =
        packbuild::WritePackage(definition, root / "prefix/drive_c/setup.cvp");
    const double buildMs = MillisecondsSince(start);

    // The top byte holds 6 and the next one 1, with build 7601 in the low 16 bits. The entries ask
    // for 0x04000000 at least, which is lower.
    const package::TWindowsVersion windows7{0x06010000 | 7601, 0x0100, true};
    std::vector<double> times;
    std::size_t entries = 0;
    for (int i = 0; i < Reads; ++i) {
      // Each time covers the whole read, from opening the file to closing it. The package has just
      // been written, so it may well come from the system's file cache.
      start = Clock::now();
      entries = ReadSetupData("C:\\setup.cvp", windows7);
      times.push_back(MillisecondsSince(start));
    }
    // Sorting puts the best time first and the median in the middle.
    std::sort(times.begin(), times.end());
    std::printf("package: %d file entries, %zu file locations in %d chunks, setup data %u bytes, file %ju bytes\n",
                FileEntries, written.SetupData.FileLocationEntries.size(), written.ChunkCount,
                written.Offsets.FileDataOffset, static_cast<std::uintmax_t>(fs::file_size(written.SetupFile)));
    std::printf("making the %d sources: %.0f ms; writing the package: %.0f ms\n", FileEntries, sourcesMs, buildMs);
    // The rate is based on the best time: 100,000 entries and locations in 50 ms would be
    // 2,000,000 a second.
    std::printf("reading the setup data (%zu entries and locations), %d runs: best %.1f ms, median %.1f ms, "
                "%.0f entries/s\n",
                entries, Reads, times.front(), times[times.size() / 2], entries / (times.front() / 1000.0));
    win::InstallHost(std::move(previous));
  } catch (const std::exception& error) {
    std::fprintf(stderr, "SetupDataBench: %s\n", error.what());
    status = 1;
  }
  // This comes after the try block, so the directory is removed after a failure too, and an error
  // in removing it leaves the status as it is.
  std::error_code ignored;
  fs::remove_all(root, ignored);
  return status;
}
