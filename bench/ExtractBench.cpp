// Extraction throughput: 10,000 files of 1 GiB in all (text-like, so that
// they compress), packed with zlib and with bzip2, installed by the file
// extractor into a fresh prefix; against tar -xzf and tar -xjf of the same
// files in the same run. An argument gives another total size in MiB.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "package/FileExtractor.h"
#include "package/Messages.h"
#include "packbuild/MessagesSource.h"
#include "packbuild/PackageWriter.h"
#include "packbuild/Resources.h"
#include "win/Api.h"
#include "win/Host.h"
#include "win/prefix/PrefixHost.h"

namespace {

namespace fs = std::filesystem;
// Times only the unpacking of one generated set of text files, by tar and by the file extractor.
// Before any timed extraction, main writes the sources and packs both tar archives. It then calls
// Extract once per compression, which installs a prefix host, writes a package onto that prefix's
// drive C and lets ExtractAll unpack it. The win calls in ExtractAll go through the installed
// host, so they belong between the two InstallHost calls in Extract.
constexpr int FileCount = 10000;

// An empty TMPDIR counts as unset. mkdtemp replaces the X's in place, so it gets a writable,
// NUL-terminated copy instead of the string itself.
fs::path MakeTempDirectory() {
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/cvbench-XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  if (!mkdtemp(name.data())) {
    std::perror("mkdtemp");
    std::exit(1);
  }
  return name.data();
}

// Words drawn from a small vocabulary: compresses about as well as program text.
void WriteSources(const fs::path& dir, std::uint64_t totalBytes) {
  static const char* const words[] = {"setup", "file ", "data ", "value", "entry", "chunk", "slice", "disk ",
                                      "alpha", "omega", "\r\n   ", "0x1F ", "{app}", "key  ", "name ", "type "};
  // The fixed seed gives the same bytes on every run, so the figures of two runs compare like with
  // like.
  std::mt19937 random(42);
  // The division drops the remainder: 1024 MiB is 1,073,741,824 bytes, which gives 107,374 per
  // file and leaves the total 1,824 bytes short.
  std::uint64_t perFile = totalBytes / FileCount;
  for (int i = 0; i < FileCount; ++i) {
    fs::path file = dir / ("d" + std::to_string(i / 100)) / ("file" + std::to_string(i) + ".txt");
    fs::create_directories(file.parent_path());
    std::string bytes;
    // Each word is five bytes long, so the loop overshoots by at most four and the spare eight
    // rule out a reallocation. The resize then cuts the text to the exact size: 21,475 words make
    // 107,375 bytes, one too many.
    bytes.reserve(perFile + 8);
    while (bytes.size() < perFile) bytes += words[random() % 16];
    bytes.resize(perFile);
    std::ofstream(file, std::ios::binary) << bytes;
  }
}

double Seconds(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The time includes starting the shell and the command. A non-zero status ends the benchmark,
// since a ratio against a failed tar would mean nothing.
double RunShell(const std::string& command) {
  auto start = std::chrono::steady_clock::now();
  if (std::system(command.c_str()) != 0) {
    std::fprintf(stderr, "failed: %s\n", command.c_str());
    std::exit(1);
  }
  return Seconds(start);
}

void ExtractAll(const package::TExtractionSource& source, const package::TSetupData& setupData) {
  package::TFileExtractor extractor(source, nullptr);
  for (std::size_t i = 0; i < setupData.FileEntries.size(); ++i) {
    const package::TFileEntry& entry = setupData.FileEntries[i];
    // The same tree as the tar archives: 100 folders of 100 files.
    std::string folder = "C:\\out\\d" + std::to_string(i / 100);
    // The index rises by one, so a folder is made just before the first of its 100 files: at 0,
    // 100, 200 and so on.
    if (i % 100 == 0) win::CreateDirectory(folder);
    // The name comes from the position in FileEntries, not from DestName: entry 1234 goes to
    // C:\out\d12\file1234.txt.
    std::string target = folder + "\\file" + std::to_string(i) + ".txt";
    win::HANDLE out = win::CreateFile(target, win::GENERIC_WRITE, 0, win::CREATE_ALWAYS, 0);
    extractor.DecompressFile(setupData.FileLocationEntries[entry.LocationIndex], out, nullptr);
    win::CloseHandle(out);
  }
}

double Extract(const fs::path& work, packbuild::TFileCompression compression) {
  // The number of the compression is part of the name, so the second call does not meet the first
  // one's output.
  fs::path prefixDir = work / ("prefix-" + std::to_string(static_cast<int>(compression)));
  win::prefix::PrefixLayout layout{prefixDir.string(), "bench"};
  win::InstallHost(win::prefix::OpenPrefixHost(layout, {}));

  packbuild::TPackageDefinition definition;
  definition.Languages.push_back(
      packbuild::ReadMessagesSource(packbuild::ResourcesDir() / "messages" / "English.toml"));
  definition.Compression = compression;
  // These are the defaults of gzip and bzip2, which the tar commands in main use as well.
  definition.CompressionLevel = compression == packbuild::TFileCompression::Zlib ? 6 : 9;
  for (int i = 0; i < FileCount; ++i) {
    packbuild::TFileDefinition file;
    file.Entry.DestName = "{app}\\file" + std::to_string(i) + ".txt";
    file.Source = work / "src" / ("d" + std::to_string(i / 100)) / ("file" + std::to_string(i) + ".txt");
    file.Chunk = "d" + std::to_string(i / 100);  // 100 files a chunk
    definition.Files.push_back(file);
  }
  packbuild::TWrittenPackage written = packbuild::WritePackage(definition, prefixDir / "drive_c" / "setup.cvp");

  package::TExtractionSource source;
  // This is the package just written to drive_c, now named as seen through the prefix.
  source.SourceExeFilename = "C:\\setup.cvp";
  source.SourceDir = "C:\\";
  source.FileDataOffset = written.Offsets.FileDataOffset;
  // This has to agree with definition.Compression, as it tells the extractor how the file data is
  // packed.
  source.Bzip2Data = compression == packbuild::TFileCompression::Bzip2;
  win::CreateDirectory("C:\\out");
  // The clock starts after the package is built, so packing is left out, as it is for tar.
  auto start = std::chrono::steady_clock::now();
  ExtractAll(source, written.SetupData);
  double seconds = Seconds(start);
  win::InstallHost(nullptr);
  return seconds;
}

}  // namespace

int main(int argc, char** argv) {
  std::uint64_t mebibytes = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 1024;
  fs::path work = MakeTempDirectory();
  std::printf("%d files, %llu MiB in all\n", FileCount, static_cast<unsigned long long>(mebibytes));
  WriteSources(work / "src", mebibytes << 20);
  package::StoreBuiltInMessages();

  // The quotes keep a directory with spaces in one piece. The shell joins the unquoted tail, such
  // as /src.tgz, to the same word.
  std::string quoted = "'" + work.string() + "'";
  RunShell("tar -czf " + quoted + "/src.tgz -C " + quoted + "/src .");
  RunShell("tar -cjf " + quoted + "/src.tbz -C " + quoted + "/src .");
  // tar -C does not create its directory, so both must exist before the timed commands.
  fs::create_directories(work / "tar-gz");
  fs::create_directories(work / "tar-bz");
  double tarGz = RunShell("tar -xzf " + quoted + "/src.tgz -C " + quoted + "/tar-gz");
  double tarBz = RunShell("tar -xjf " + quoted + "/src.tbz -C " + quoted + "/tar-bz");
  double zlib = Extract(work, packbuild::TFileCompression::Zlib);
  double bzip2 = Extract(work, packbuild::TFileCompression::Bzip2);

  // A ratio above 1 means that the extractor was slower than tar.
  std::printf("zlib:  extractor %.2f s, tar -xzf %.2f s, ratio %.2f\n", zlib, tarGz, zlib / tarGz);
  std::printf("bzip2: extractor %.2f s, tar -xjf %.2f s, ratio %.2f\n", bzip2, tarBz, bzip2 / tarBz);
  fs::remove_all(work);
  return 0;
}
