// Slices are filled to their largest size; a chunk that does not fit runs on
// at offset 12 of the next slice, and a slice too full for a marker and one
// byte of data is closed early. Each slice's TotalSize is written when it is
// closed.
#include "packbuild/FileDataWriter.h"

#include "package/PackageLayout.h"
#include "packbuild/PackageWriteError.h"

namespace packbuild {

namespace fs = std::filesystem;

namespace {

std::string LittleEndian32(std::uint32_t value) {
  std::string bytes;
  for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<char>((value >> shift) & 0xFF));
  return bytes;
}

}  // namespace

fs::path SetupFileDirectory(const fs::path& output, bool diskFolders) {
  return SliceDirectory(output, diskFolders, 1);
}

fs::path SliceDirectory(const fs::path& output, bool diskFolders, std::int32_t disk) {
  return diskFolders ? output / ("DISK" + std::to_string(disk)) : output;
}

TPackageFileData::TPackageFileData(TOutputFiles& files, const fs::path& directory)
    : Data(files.CreateScratch(directory)) {}

void TPackageFileData::BeginChunk(TChunkPlace& place) {
  place = TChunkPlace{};
  place.StartOffset = static_cast<std::uint32_t>(Data.Size());
  Write(package::ChunkMarker.data(), package::ChunkMarker.size());
  ChunkStart = Data.Size();
}

void TPackageFileData::Write(const char* data, std::size_t size) {
  if (Data.Size() + size > MaxPackageFileSize)
    throw EPackageWriteError("the file data passes 2 GB, the most the engine reads from one file; use slices");
  Data.Write(data, size);
}

void TPackageFileData::EndChunk(TChunkPlace& place) { place.ChunkStoredSize = Data.Size() - ChunkStart; }

void TPackageFileData::CopyTo(TOutputFile& package) {
  Data.ReadBack([&](const char* data, std::size_t size) { package.Write(data, size); });
}

TSliceFiles::TSliceFiles(TOutputFiles& files, TSliceLayout layout) : Files(files), Layout(std::move(layout)) {}

void TSliceFiles::StartSlice() {
  if (Current) EndSlice();
  const std::int32_t slice = static_cast<std::int32_t>(SlicePaths.size());
  const std::int32_t disk = package::SliceDiskNumber(slice, Layout.SlicesPerDisk);
  fs::path path = SliceDirectory(Layout.Output, Layout.DiskFolders, disk) /
                  package::SliceFileName(Layout.SliceBaseName, slice, Layout.SlicesPerDisk);
  Current = &Files.Create(path);
  SlicePaths.push_back(path);
  Current->Write(package::SliceFileID);
  Current->Write(LittleEndian32(0));
}

void TSliceFiles::EndSlice() {
  Current->Patch(package::SliceFileID.size(), LittleEndian32(static_cast<std::uint32_t>(Current->Size())));
  // Closed now: a build of many small slices must not run out of open files.
  Current->Close();
  Current = nullptr;
}

void TSliceFiles::BeginChunk(TChunkPlace& place) {
  if (!Current || Room() < package::ChunkMarker.size() + 1) StartSlice();
  place = TChunkPlace{};
  place.FirstSlice = static_cast<std::int32_t>(SlicePaths.size() - 1);
  place.StartOffset = static_cast<std::uint32_t>(Current->Size());
  Current->Write(package::ChunkMarker);
  ChunkStoredSize = 0;
}

void TSliceFiles::Write(const char* data, std::size_t size) {
  while (size > 0) {
    if (Room() == 0) StartSlice();
    const std::size_t piece = static_cast<std::size_t>(std::min<std::uint64_t>(size, Room()));
    Current->Write(data, piece);
    data += piece;
    size -= piece;
    ChunkStoredSize += piece;
  }
}

void TSliceFiles::EndChunk(TChunkPlace& place) {
  place.LastSlice = static_cast<std::int32_t>(SlicePaths.size() - 1);
  place.ChunkStoredSize = ChunkStoredSize;
}

void TSliceFiles::Finish() {
  if (Current) EndSlice();
}

}  // namespace packbuild
