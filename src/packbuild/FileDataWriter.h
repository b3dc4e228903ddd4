// Where the compressed chunks of a package go: behind the setup data of a
// single package file, or into slice files of a largest size, spread over
// disks. Each chunk starts with the chunk marker, which always lies whole in
// the chunk's first slice; the chunk's data may run on into later slices.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "packbuild/OutputFiles.h"

namespace packbuild {

// The engine keeps package offsets in 32 bits and reads no file past 2 GB.
constexpr std::uint64_t MaxPackageFileSize = 0x7FFFFFFF;

// Where one chunk lies, as its file location entries say it.
struct TChunkPlace {
  std::int32_t FirstSlice = 0;
  std::int32_t LastSlice = 0;
  std::uint32_t StartOffset = 0;     // of the marker, in the first slice or the file data
  std::uint64_t ChunkStoredSize = 0;  // marker excluded
};

class TFileDataWriter {
 public:
  TFileDataWriter() = default;
  TFileDataWriter(const TFileDataWriter&) = delete;
  TFileDataWriter& operator=(const TFileDataWriter&) = delete;
  virtual ~TFileDataWriter() = default;

  // Writes the marker of a new chunk; place gets its start.
  virtual void BeginChunk(TChunkPlace& place) = 0;
  // The chunk's compressed bytes.
  virtual void Write(const char* data, std::size_t size) = 0;
  // place gets the chunk's end.
  virtual void EndChunk(TChunkPlace& place) = 0;
  // After the last chunk.
  virtual void Finish() = 0;
};

// The file data of a single package file, staged in a scratch file until
// the setup data in front of it is known. Offsets count from the start of
// the file data, which may not pass MaxPackageFileSize.
class TPackageFileData final : public TFileDataWriter {
 public:
  TPackageFileData(TOutputFiles& files, const std::filesystem::path& directory);

  void BeginChunk(TChunkPlace& place) override;
  void Write(const char* data, std::size_t size) override;
  void EndChunk(TChunkPlace& place) override;
  void Finish() override {}

  std::uint64_t Size() const { return Data.Size(); }
  // Appends the staged file data to package.
  void CopyTo(TOutputFile& package);

 private:
  TOutputFile& Data;
  std::uint64_t ChunkStart = 0;
};

struct TSliceLayout {
  std::filesystem::path Output;    // the build's output directory
  std::string SliceBaseName;
  std::uint64_t MaxSliceSize = 0;  // header included
  std::int32_t SlicesPerDisk = 1;
  bool DiskFolders = false;
};

class TSliceFiles final : public TFileDataWriter {
 public:
  TSliceFiles(TOutputFiles& files, TSliceLayout layout);

  void BeginChunk(TChunkPlace& place) override;
  void Write(const char* data, std::size_t size) override;
  void EndChunk(TChunkPlace& place) override;
  void Finish() override;

  // The final names of the slices, in slice order.
  const std::vector<std::filesystem::path>& Slices() const { return SlicePaths; }

 private:
  void StartSlice();
  void EndSlice();
  std::uint64_t Room() const { return Layout.MaxSliceSize - Current->Size(); }

  TOutputFiles& Files;
  TSliceLayout Layout;
  TOutputFile* Current = nullptr;
  std::vector<std::filesystem::path> SlicePaths;
  std::uint64_t ChunkStoredSize = 0;
};

// Where SETUP.0 and slice number `slice` go for an output directory: beside
// each other, or with disk folders SETUP.0 and disk 1 in out/DISK1 and disk d
// in out/DISKd, where the engine looks for them.
std::filesystem::path SetupFileDirectory(const std::filesystem::path& output, bool diskFolders);
std::filesystem::path SliceDirectory(const std::filesystem::path& output, bool diskFolders, std::int32_t disk);

}  // namespace packbuild
