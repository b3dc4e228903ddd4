// The order of a build: check the definition, turn it into the setup data
// without file locations, write the chunks (which gives the locations), then
// the setup data blocks, and commit. Chunks are written in the order of their
// first file; inside a chunk the files follow list order, and so do the file
// location entries, so that the locations read in data order.
#include "packbuild/PackageWriter.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "package/Crc32.h"
#include "packbuild/ChunkCompressor.h"
#include "packbuild/CompressedBlockWriter.h"
#include "packbuild/MessagesWriter.h"
#include "packbuild/RecordWriter.h"
#include "packbuild/SourceFiles.h"

namespace packbuild {

namespace fs = std::filesystem;

namespace {

// Builds a package from a definition, as one file or as SETUP.0 with slice files. WritePackage
// checks the definition, puts the records into a TWrittenPackage and passes it to WriteSingleFile
// or WriteSlices. Both first run WriteChunks, where a TChunkWriter reads, checksums and compresses
// the source files and adds their locations, then SetCounts, and only then WriteSetupData, because
// the setup data stores those locations and counts. The TSetupData inside the TWrittenPackage is
// the state these steps share. Output files come from one TOutputFiles per build, and its Commit
// is called after all content has been written.
constexpr std::size_t ReadPieceSize = 1 << 20;
// Slice letters run from "a" to "z".
constexpr std::int32_t MaxSlicesPerDisk = 26;

std::string Quoted(const fs::path& path) { return "\"" + path.string() + "\""; }

constexpr std::size_t MaxLoaderLineSize = 127;

std::string LoaderLine(const std::string& loader) { return loader.empty() ? "" : "#!" + loader + "\n"; }

// Everybody who may read the file may run it.
void MakeExecutable(const fs::path& file) {
  // Each read right brings the matching execute right: mode 0640 gains 0110 and becomes 0750. The
  // add option leaves the other bits as they are.
  std::error_code error;
  const fs::perms mode = fs::status(file, error).permissions();
  fs::perms execute = fs::perms::none;
  if ((mode & fs::perms::owner_read) != fs::perms::none) execute |= fs::perms::owner_exec;
  if ((mode & fs::perms::group_read) != fs::perms::none) execute |= fs::perms::group_exec;
  if ((mode & fs::perms::others_read) != fs::perms::none) execute |= fs::perms::others_exec;
  // The mode means something only if status succeeded, so the change is skipped after an error,
  // and the next line reports a failure of either call.
  if (!error) fs::permissions(file, execute, fs::perm_options::add, error);
  if (error) throw EPackageWriteError("cannot make " + Quoted(file) + " executable: " + error.message());
}

[[noreturn]] void Invalid(const std::string& text) { throw EPackageWriteError(text); }

// The line the kernel reads to start the package through its loader: an
// absolute program and at most one argument after a blank (the kernel
// passes all that follows the first blank as one), in the first 127 bytes
// (what every kernel reads of it).
void ValidateLoader(const std::string& loader) {
  if (loader.empty()) return;
  const std::string text = "Loader \"" + loader + "\"";
  if (!loader.starts_with('/')) Invalid(text + " must be the absolute path of the loader");
  // A line break in the loader would end the line early and push the rest of the text in front of
  // the setup data.
  for (char c : loader)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) Invalid(text + " holds a control character");
  if (std::count(loader.begin(), loader.end(), ' ') > 1)
    Invalid(text + " has more than one blank: the loader takes at most one argument there");
  // The "#!" and the line break count too, which leaves 124 bytes for the loader: 2 + 124 + 1 =
  // 127.
  if (LoaderLine(loader).size() > MaxLoaderLineSize)
    Invalid(text + " is too long: the line \"#!...\" may have " + std::to_string(MaxLoaderLineSize) + " bytes");
}

// Raises at the first rule that is broken, and runs before any output file is made.
void Validate(const TPackageDefinition& definition) {
  if (definition.Languages.empty()) Invalid("the package has no language; the engine needs at least one");
  const int level = definition.CompressionLevel;
  if (definition.Compression == TFileCompression::Zlib && (level < 0 || level > 9))
    Invalid("CompressionLevel " + std::to_string(level) + " is out of range: zlib levels are 0 to 9");
  // Level 0 is valid for zlib, where it stores without compressing, but bzip2 has no such level:
  // its levels are block sizes in steps of 100 kB.
  if (definition.Compression == TFileCompression::Bzip2 && (level < 1 || level > 9))
    Invalid("CompressionLevel " + std::to_string(level) + " is out of range: bzip2 levels are 1 to 9");
  const TOutputDefinition& output = definition.Output;
  // A single file ends the checks here, so its slice settings are not looked at.
  if (output.Layout != TOutputLayout::Slices) {
    ValidateLoader(definition.Loader);
    return;
  }
  if (!definition.Loader.empty()) Invalid("a loader line is only for a single package file, not for slices");

  const std::string& baseName = definition.Header.SliceBaseName;
  if (baseName.empty()) Invalid("SliceBaseName is empty; slice files are named after it");
  // The name becomes part of a file name, and a separator, a colon or a dot name would lead to
  // another place than the output directory.
  if (baseName.find_first_of("/\\:") != std::string::npos || baseName == "." || baseName == "..")
    Invalid("SliceBaseName \"" + baseName + "\" is not a plain file name");
  if (output.SlicesPerDisk < 1 || output.SlicesPerDisk > MaxSlicesPerDisk)
    Invalid("SlicesPerDisk " + std::to_string(output.SlicesPerDisk) + " is out of range: 1 to 26");
  // 0 passes as "no size given"; WriteSlices then uses MaxPackageFileSize.
  if (output.MaxSliceSize != 0 && (output.MaxSliceSize < MinSliceSize || output.MaxSliceSize > MaxPackageFileSize))
    Invalid("MaxSliceSize " + std::to_string(output.MaxSliceSize) + " is out of range: " +
            std::to_string(MinSliceSize) + " to " + std::to_string(MaxPackageFileSize) + " bytes");
}

// Everything of the setup data but the file locations.
package::TSetupData SetupDataWithoutLocations(const TPackageDefinition& definition) {
  package::TSetupData data;
  data.Header = definition.Header;
  package::TSetupHeader& header = data.Header;
  // The compression setting decides alone: the option is also taken out, in case the header of the
  // definition came with it.
  if (definition.Compression == TFileCompression::Bzip2)
    header.Options.Include(package::shBzip2Data);
  else
    header.Options.Exclude(package::shBzip2Data);
  header.DiskSliceCount = definition.Output.Layout == TOutputLayout::Slices ? definition.Output.SlicesPerDisk : 1;

  for (std::size_t i = 0; i < definition.Languages.size(); ++i) {
    package::TLanguageEntry entry = definition.Languages[i].Entry;
    // Whatever goes wrong in the messages is raised again with the name of the language, so that
    // the author knows which one to look at.
    try {
      entry.Data = MakeMessagesFile(definition.Languages[i].Messages);
    } catch (const std::exception& error) {
      Invalid("the messages of language \"" + entry.Name + "\" cannot be stored: " + error.what());
    }
    data.LanguageEntries.push_back(std::move(entry));
  }
  data.TypeEntries = definition.Types;
  data.ComponentEntries = definition.Components;
  data.TaskEntries = definition.Tasks;
  data.DirEntries = definition.Dirs;
  for (const TFileDefinition& file : definition.Files) {
    data.FileEntries.push_back(file.Entry);
    // -1 stands for "no location". TChunkWriter replaces it for files with a source; an entry
    // without one keeps it. The entries must stay in step with definition.Files, since the same
    // index is used for both.
    data.FileEntries.back().LocationIndex = -1;
  }
  data.IconEntries = definition.Icons;
  data.IniEntries = definition.IniEntries;
  data.RegistryEntries = definition.RegistryEntries;
  data.InstallDeleteEntries = definition.InstallDeleteEntries;
  data.UninstallDeleteEntries = definition.UninstallDeleteEntries;
  data.RunEntries = definition.RunEntries;
  data.UninstallRunEntries = definition.UninstallRunEntries;
  data.WizardImage = definition.WizardImage;
  data.WizardSmallImage = definition.WizardSmallImage;
  return data;
}

// The counts as the writer of block 1 stores them, so that the returned
// setup data is what a reader gets back.
void SetCounts(package::TSetupData& data) {
  // Needs the final lists, so it runs after WriteChunks has added the file locations. Counts that
  // came with the definition's header are overwritten.
  auto count = [](const auto& list) { return static_cast<std::int32_t>(list.size()); };
  package::TSetupHeader& header = data.Header;
  header.NumLanguageEntries = count(data.LanguageEntries);
  header.NumTypeEntries = count(data.TypeEntries);
  header.NumComponentEntries = count(data.ComponentEntries);
  header.NumTaskEntries = count(data.TaskEntries);
  header.NumDirEntries = count(data.DirEntries);
  header.NumFileEntries = count(data.FileEntries);
  header.NumFileLocationEntries = count(data.FileLocationEntries);
  header.NumIconEntries = count(data.IconEntries);
  header.NumIniEntries = count(data.IniEntries);
  header.NumRegistryEntries = count(data.RegistryEntries);
  header.NumInstallDeleteEntries = count(data.InstallDeleteEntries);
  header.NumUninstallDeleteEntries = count(data.UninstallDeleteEntries);
  header.NumRunEntries = count(data.RunEntries);
  header.NumUninstallRunEntries = count(data.UninstallRunEntries);
}

// The files of each chunk, as indices into the definition's file list.
std::vector<std::vector<std::size_t>> PlanChunks(const TPackageDefinition& definition) {
  // With files 0 (no chunk name), 1 (chunk "x"), 2 (no source) and 3 (chunk "x") the result is
  // {0}, {1, 3}. A file without a chunk name gets a chunk to itself, and one without a source is
  // in none.
  std::vector<std::vector<std::size_t>> chunks;
  std::map<std::string, std::size_t> named;
  for (std::size_t i = 0; i < definition.Files.size(); ++i) {
    const TFileDefinition& file = definition.Files[i];
    if (file.Source.empty()) continue;
    if (file.Chunk.empty()) {
      chunks.push_back({i});
      continue;
    }
    // chunks.size() is taken before the new chunk is added, so it is the index that chunk will
    // have. For a name already known, try_emplace keeps the old index.
    auto [at, added] = named.try_emplace(file.Chunk, chunks.size());
    if (added) chunks.emplace_back();
    chunks[at->second].push_back(i);
  }
  return chunks;
}

// Writes one chunk per call of Write and appends its locations to Data. The definition, the output
// and the data are held by reference and must outlive it; the read buffer is reused for all files.
class TChunkWriter {
 public:
  TChunkWriter(const TPackageDefinition& definition, TFileDataWriter& out, package::TSetupData& data)
      : Definition(definition), Out(out), Data(data), Buffer(ReadPieceSize) {}

  void Write(const std::vector<std::size_t>& files) {
    TChunkPlace place;
    Out.BeginChunk(place);
    std::unique_ptr<TChunkCompressor> compressor = MakeChunkCompressor(
        Definition.Compression, Definition.CompressionLevel,
        [this](const char* bytes, std::size_t size) { Out.Write(bytes, size); });
    // The place of the chunk is complete only after EndChunk, so the first new location is
    // remembered and the loop at the end fills in the rest.
    const std::size_t firstLocation = Data.FileLocationEntries.size();
    std::uint64_t offsetInChunk = 0;
    for (std::size_t index : files) {
      package::TFileLocationEntry location = AddFile(Definition.Files[index].Source, *compressor);
      // The offset counts uncompressed bytes: files of 100 and 50 bytes get 0 and 100. An empty
      // file shares its offset with the one after it.
      location.OffsetInChunk = offsetInChunk;
      offsetInChunk += location.OriginalSize;
      // Taken before push_back, so the size is the index the new location is about to get.
      Data.FileEntries[index].LocationIndex = static_cast<std::int32_t>(Data.FileLocationEntries.size());
      Data.FileLocationEntries.push_back(location);
    }
    // Must come before EndChunk: the compressor may still hold output, which has to reach Out
    // while the chunk is open.
    compressor->Finish();
    Out.EndChunk(place);
    // All files of a chunk get the same slices, start and stored size, and differ by
    // OffsetInChunk.
    for (std::size_t i = firstLocation; i < Data.FileLocationEntries.size(); ++i) {
      package::TFileLocationEntry& location = Data.FileLocationEntries[i];
      location.FirstSlice = place.FirstSlice;
      location.LastSlice = place.LastSlice;
      location.StartOffset = place.StartOffset;
      location.ChunkStoredSize = place.ChunkStoredSize;
    }
  }

 private:
  package::TFileLocationEntry AddFile(const fs::path& source, TChunkCompressor& compressor) {
    package::TFileLocationEntry location;
    location.TimeStamp = SourceFileTime(source);
    location.Flags.Include(package::flTimeIsUTC);
    if (std::optional<win::VS_FIXEDFILEINFO> version = SourceFileVersion(source)) {
      location.FileVersionMS = version->dwFileVersionMS;
      location.FileVersionLS = version->dwFileVersionLS;
      location.Flags.Include(package::flHasVersion);
    }
    std::ifstream in(source, std::ios::binary);
    if (!in) throw EPackageWriteError("cannot read " + Quoted(source));
    win::DWORD crc = package::CRC32Initial;
    // The last read usually comes up short and ends the loop, but gcount still gives the bytes it
    // got. If the size is an exact multiple of the buffer, one more read follows and adds 0 bytes.
    while (in) {
      in.read(Buffer.data(), static_cast<std::streamsize>(Buffer.size()));
      const std::size_t read = static_cast<std::size_t>(in.gcount());
      crc = package::UpdateCRC32(crc, Buffer.data(), read);
      compressor.Write(Buffer.data(), read);
      location.OriginalSize += read;
    }
    // The end of the file also stops the loop; bad() singles out a real read error, which would
    // otherwise pass as a shorter file.
    if (in.bad()) throw EPackageWriteError("cannot read " + Quoted(source));
    // The running value is inverted once, after the last piece; inverting it per piece would break
    // the chain.
    location.CRC = ~crc;
    return location;
  }

  const TPackageDefinition& Definition;
  TFileDataWriter& Out;
  package::TSetupData& Data;
  std::vector<char> Buffer;
};

void WriteChunks(const TPackageDefinition& definition, TFileDataWriter& out, TWrittenPackage& written) {
  TChunkWriter writer(definition, out, written.SetupData);
  const std::vector<std::vector<std::size_t>> chunks = PlanChunks(definition);
  for (const std::vector<std::size_t>& files : chunks) writer.Write(files);
  // Closes the file data after the last chunk, before the callers ask for its size or its slices.
  out.Finish();
  written.ChunkCount = static_cast<std::int32_t>(chunks.size());
}

// The identification and the two blocks follow each other without a gap. The blocks use zlib
// whatever compression the files have.
void WriteSetupData(TOutputFile& file, const package::TSetupData& data) {
  const std::array<char, package::SetupDataIDSize> id = package::SetupDataID();
  file.Write(id.data(), id.size());
  file.Write(MakeCompressedBlock(SetupBlock1Payload(data), TBlockCompression::Zlib));
  file.Write(MakeCompressedBlock(SetupBlock2Payload(data), TBlockCompression::Zlib));
}

void WriteSingleFile(const TPackageDefinition& definition, const fs::path& output, TWrittenPackage& written) {
  TOutputFiles files;
  // A bare name such as "setup.cvp" has an empty parent path, which becomes the current directory.
  const fs::path directory = output.has_parent_path() ? output.parent_path() : fs::path(".");
  // The file data is gathered apart from the package, because it stands behind the setup data,
  // which cannot be written until the chunk locations are known.
  TPackageFileData fileData(files, directory);
  WriteChunks(definition, fileData, written);
  SetCounts(written.SetupData);

  TOutputFile& package = files.Create(output);
  const std::string loaderLine = LoaderLine(definition.Loader);
  package.Write(loaderLine);
  WriteSetupData(package, written.SetupData);
  const std::uint64_t fileDataOffset = package.Size();
  // Checked before the copy and before the offsets are narrowed to DWORD, so both casts below keep
  // their value. The variable named package does not get in the way here: before "::" only
  // namespaces and types are looked up.
  if (fileDataOffset + fileData.Size() + package::OffsetTableSize > MaxPackageFileSize)
    throw EPackageWriteError("the package passes 2 GB, the most the engine reads from one file; use slices");
  // The setup data starts right behind the loader line: at 0 without a loader, at 14 for
  // "/usr/bin/cv" (2 + 11 + 1).
  written.Offsets = {static_cast<win::DWORD>(loaderLine.size()), static_cast<win::DWORD>(fileDataOffset)};
  fileData.CopyTo(package);
  package.Write(package::MakeOffsetTable(written.Offsets));
  // Without a loader line the file rights are left alone. This runs before Commit, so a failure
  // here leaves the build uncommitted.
  if (!loaderLine.empty()) MakeExecutable(package.Path());
  files.Commit();
  written.SetupFile = output;
}

void WriteSlices(const TPackageDefinition& definition, const fs::path& output, TWrittenPackage& written) {
  TOutputFiles files;
  const TOutputDefinition& layout = definition.Output;
  TSliceFiles slices(files, TSliceLayout{output, definition.Header.SliceBaseName,
                                         layout.MaxSliceSize ? layout.MaxSliceSize : MaxPackageFileSize,
                                         layout.SlicesPerDisk, layout.DiskFolders});
  WriteChunks(definition, slices, written);
  SetCounts(written.SetupData);

  // SETUP.0 holds the setup data alone, with no loader line and no offset table; the file data is
  // in the slices.
  const fs::path setupFile = SetupFileDirectory(output, layout.DiskFolders) / "SETUP.0";
  TOutputFile& setup = files.Create(setupFile);
  WriteSetupData(setup, written.SetupData);
  if (setup.Size() > MaxPackageFileSize)
    throw EPackageWriteError("SETUP.0 passes 2 GB, the most the engine reads from one file");
  files.Commit();
  written.SetupFile = setupFile;
  written.SliceFiles = slices.Slices();
}

}  // namespace

// The setup data is filled before either writer runs, as the chunk writer sets LocationIndex in
// file entries that must already be there.
TWrittenPackage WritePackage(const TPackageDefinition& definition, const fs::path& output) {
  Validate(definition);
  TWrittenPackage written;
  written.SetupData = SetupDataWithoutLocations(definition);
  if (definition.Output.Layout == TOutputLayout::SingleFile)
    WriteSingleFile(definition, output, written);
  else
    WriteSlices(definition, output, written);
  return written;
}

}  // namespace packbuild
