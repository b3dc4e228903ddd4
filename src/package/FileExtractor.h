// Reads the data of installed files out of the package: one chunk open at a
// time, decompressed once for files requested in chunk order, across slice
// files and disks, verified by CRC-32. The buffers are fixed, so memory does
// not grow with the package.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "package/Decompressor.h"
#include "package/EntryRecords.h"
#include "win/Types.h"

namespace package {

// Where the file data lies; start-up fills it in before the first extraction.
struct TExtractionSource {
  std::string SourceExeFilename;  // the package file (package mode)
  std::string SourceDir;          // where SETUP.0 and the first disk's slices are
  win::DWORD FileDataOffset = 0;  // 0: slice mode
  std::string SliceBaseName;
  std::int32_t DiskSliceCount = 1;
  bool Bzip2Data = false;
};

// Asks the user for the disk that holds fileName, starting at path; true with
// the chosen directory in path, false when the user cancelled.
using TSelectDiskProc = std::function<bool(std::int32_t diskNumber, const std::string& fileName, std::string& path)>;

// Message 147: damaged slice, missing chunk marker, chunk beyond its last
// slice, or extracted data whose CRC differs.
class EFileDataCorrupted : public std::runtime_error {
 public:
  EFileDataCorrupted();
};

// The directory in which the user last pointed the insert-disk dialog to a
// slice; empty at start.
extern std::string LastSliceDir;

using TExtractionProgressProc = std::function<void(win::DWORD bytes)>;

class TFileExtractor {
 public:
  TFileExtractor(TExtractionSource source, TSelectDiskProc selectDisk);
  TFileExtractor(const TFileExtractor&) = delete;
  TFileExtractor& operator=(const TFileExtractor&) = delete;
  ~TFileExtractor();

  // Positions the decompressed stream at the first byte of the file.
  void SeekTo(const TFileLocationEntry& location);
  // Writes the file's bytes to destFile (open for writing) and checks the CRC.
  void DecompressFile(const TFileLocationEntry& location, win::HANDLE destFile,
                      const TExtractionProgressProc& progress);

  // The slice file for slice number, searched where the user may have put it;
  // raises win::EAbort when the user cancels the disk question.
  std::string FindSliceFilename(std::int32_t number);

 private:
  static constexpr win::DWORD PieceSize = 65536;

  static win::DWORD ReadChunkProc(void* data, void* buffer, win::DWORD count);
  win::DWORD ReadChunk(void* buffer, win::DWORD count);
  void DecompressBytes(void* buffer, win::DWORD count);
  void RestartChunk(const TFileLocationEntry& location);
  void OpenSlice(std::int32_t number);
  void CloseSourceFile();
  win::DWORD ReadSource(void* buffer, win::DWORD count);

  TExtractionSource Source;
  TSelectDiskProc SelectDisk;
  std::unique_ptr<TCustomDecompressor> Decompressor;
  win::HANDLE SourceFile = 0;
  bool SourceFileOpen = false;
  std::int32_t OpenedSlice = -1;
  std::int32_t ChunkFirstSlice = -1;
  std::int32_t ChunkLastSlice = 0;
  win::DWORD ChunkStartOffset = 0;
  std::uint64_t ChunkBytesLeft = 0;
  std::uint64_t ChunkDecompressedBytesRead = 0;
  bool ChunkDecompressError = false;
  std::array<win::BYTE, PieceSize> Buffer;
};

// The process-wide extractor, created on first use from what
// SetExtractionSource gave; freed by FreeFileExtractor (shutdown).
void SetExtractionSource(TExtractionSource source);
// The insert-disk dialog installs itself here; without one a missing slice
// is answered as a cancel.
void SetSelectDiskProc(TSelectDiskProc selectDisk);
TFileExtractor& FileExtractor();
void FreeFileExtractor();

}  // namespace package
