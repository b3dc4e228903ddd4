// The chunk reader keeps the open chunk between files; anything that leaves
// the decompressed position unknown (a backward request, another chunk, an
// exception while decompressing) restarts the chunk at its marker.
#include "package/FileExtractor.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "package/BZDecompressor.h"
#include "package/Crc32.h"
#include "package/InOutError.h"
#include "package/Messages.h"
#include "package/PackageLayout.h"
#include "package/ZDecompressor.h"
#include "sysops/FileHelpers.h"
#include "sysops/PathHelpers.h"
#include "win/Abort.h"
#include "win/Api.h"

namespace package {

// Turns a file location into verified bytes in a destination file. DecompressFile calls SeekTo,
// which continues in the open chunk or restarts it, then pulls pieces through DecompressBytes. The
// decompressor in turn fetches its input through ReadChunkProc and ReadChunk, which move to the
// next slice when one runs out. All steps share one file handle, one buffer and the chunk
// counters, so an extractor serves one request at a time. Refused system calls raise EInOutError,
// damaged data EFileDataCorrupted.
std::string LastSliceDir;

// The text is looked up when the exception is built, so it follows the messages loaded at that
// moment.
EFileDataCorrupted::EFileDataCorrupted() : std::runtime_error(MessageTable[TMessageId::FileDataCorrupted]) {}

namespace {

std::string FullPath(const std::string& path) {
  char buffer[win::MAX_PATH];
  win::DWORD length = win::GetFullPathName(path, sizeof buffer, buffer);
  if (length == 0 || length >= sizeof buffer) return path;
  return std::string(buffer, length);
}

std::string DiskDir(std::int32_t disk) { return "..\\DISK" + std::to_string(disk) + "\\"; }

// The top byte is widened before the shift because 0x80 or more shifted by 24 would not fit a
// signed int. Bytes 01 02 00 00 give 0x201, or 513.
std::uint32_t LittleEndian32(const win::BYTE* bytes) {
  return bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | (static_cast<std::uint32_t>(bytes[3]) << 24);
}

}  // namespace

TFileExtractor::TFileExtractor(TExtractionSource source, TSelectDiskProc selectDisk)
    : Source(std::move(source)), SelectDisk(std::move(selectDisk)) {
  // Reads the member, since the parameter source has already been moved from. The decompressor
  // keeps this as its callback data, so the extractor must stay at its address.
  if (Source.Bzip2Data)
    Decompressor = std::make_unique<TBZDecompressor>(ReadChunkProc, this);
  else
    Decompressor = std::make_unique<TZDecompressor>(ReadChunkProc, this);
}

TFileExtractor::~TFileExtractor() { CloseSourceFile(); }

void TFileExtractor::CloseSourceFile() {
  if (!SourceFileOpen) return;
  win::CloseHandle(SourceFile);
  SourceFileOpen = false;
}

// Looks in the last chosen directory, then the source directory, then the sibling DISKn folders of
// both, and asks the user only when none has the file. The first hit wins.
std::string TFileExtractor::FindSliceFilename(std::int32_t number) {
  std::int32_t disk = SliceDiskNumber(number, Source.DiskSliceCount);
  std::string name = SliceFileName(Source.SliceBaseName, number, Source.DiskSliceCount);
  std::string candidates[4];
  int count = 0;
  if (!LastSliceDir.empty()) candidates[count++] = sysops::AddBackslash(LastSliceDir) + name;
  candidates[count++] = sysops::AddBackslash(Source.SourceDir) + name;
  if (!LastSliceDir.empty()) candidates[count++] = FullPath(sysops::AddBackslash(LastSliceDir) + DiskDir(disk) + name);
  candidates[count++] = FullPath(sysops::AddBackslash(Source.SourceDir) + DiskDir(disk) + name);
  for (int i = 0; i < count; ++i)
    if (sysops::FileExists(candidates[i])) return candidates[i];

  std::string path = Source.SourceDir;
  if (!SelectDisk || !SelectDisk(disk, name, path)) win::Abort();
  // Stored only after the user confirmed, so a cancel keeps the earlier directory. The file is not
  // looked for again here; if it is absent, OpenSlice fails to open it.
  LastSliceDir = path;
  return sysops::AddBackslash(path) + name;
}

void TFileExtractor::OpenSlice(std::int32_t number) {
  if (number == OpenedSlice) return;
  // Cleared before anything can fail and set again only at the end, so a slice that did not open
  // or verify is never taken for the open one.
  OpenedSlice = -1;
  CloseSourceFile();
  bool sliceMode = Source.FileDataOffset == 0;
  std::string fileName = sliceMode ? FindSliceFilename(number) : Source.SourceExeFilename;
  win::HANDLE file = win::CreateFile(fileName, win::GENERIC_READ, win::FILE_SHARE_READ, win::OPEN_EXISTING, 0);
  if (file == win::INVALID_HANDLE_VALUE) RaiseLastInOutError();
  SourceFile = file;
  SourceFileOpen = true;
  if (sliceMode) {
    win::LONGLONG size = 0;
    if (!win::GetFileSizeEx(SourceFile, &size)) RaiseLastInOutError();
    win::BYTE header[SliceHeaderSize];
    // The header is the identifier followed by the slice's own file size in 32 bits. Comparing
    // that with the real size catches a truncated copy. The size is tested first so that a tiny
    // file is rejected without a read.
    if (size < static_cast<win::LONGLONG>(SliceHeaderSize) || ReadSource(header, SliceHeaderSize) != SliceHeaderSize ||
        std::memcmp(header, SliceFileID.data(), SliceFileID.size()) != 0 ||
        LittleEndian32(header + SliceFileID.size()) != static_cast<std::uint64_t>(size))
      throw EFileDataCorrupted();
  }
  OpenedSlice = number;
}

// A short count is not an error here; at the end of the file it is 0, and callers must compare it
// with what they asked for.
win::DWORD TFileExtractor::ReadSource(void* buffer, win::DWORD count) {
  win::DWORD read = 0;
  if (!win::ReadFile(SourceFile, buffer, count, &read)) RaiseLastInOutError();
  return read;
}

win::DWORD TFileExtractor::ReadChunkProc(void* data, void* buffer, win::DWORD count) {
  return static_cast<TFileExtractor*>(data)->ReadChunk(buffer, count);
}

win::DWORD TFileExtractor::ReadChunk(void* buffer, win::DWORD count) {
  // Keeps the decompressor from reading into the next chunk. With nothing left the count becomes
  // 0, the end signal it expects.
  if (ChunkBytesLeft < count) count = static_cast<win::DWORD>(ChunkBytesLeft);
  auto* out = static_cast<win::BYTE*>(buffer);
  win::DWORD done = ReadSource(out, count);
  ChunkBytesLeft -= done;
  while (done < count) {
    // The package file holds every chunk whole: data missing there is damage,
    // not a reason to read the file again from its start.
    if (OpenedSlice >= ChunkLastSlice || Source.FileDataOffset != 0) throw EFileDataCorrupted();
    // Leaves the file position just after the slice header, where the chunk's data goes on. If
    // 65536 bytes were asked for and the old slice gave 1000, the next read asks for 64536.
    OpenSlice(OpenedSlice + 1);
    win::DWORD read = ReadSource(out + done, count - done);
    ChunkBytesLeft -= read;
    done += read;
  }
  return count;
}

void TFileExtractor::RestartChunk(const TFileLocationEntry& location) {
  // Marks the chunk as not open until every step below has succeeded; after an exception the next
  // SeekTo therefore starts over.
  ChunkFirstSlice = -1;
  Decompressor->Reset();
  ChunkDecompressError = false;
  OpenSlice(location.FirstSlice);
  // Widened first, because two 32-bit offsets could wrap when added. The seek is needed even if
  // the slice was already open, as OpenSlice then returns without moving the position.
  win::LONGLONG start = static_cast<win::LONGLONG>(location.StartOffset) + Source.FileDataOffset;
  if (!win::SetFilePointerEx(SourceFile, start, nullptr, win::FILE_BEGIN)) RaiseLastInOutError();
  win::BYTE marker[ChunkMarker.size()];
  if (ReadSource(marker, sizeof marker) != sizeof marker ||
      std::memcmp(marker, ChunkMarker.data(), ChunkMarker.size()) != 0)
    throw EFileDataCorrupted();
  ChunkFirstSlice = location.FirstSlice;
  ChunkLastSlice = location.LastSlice;
  ChunkStartOffset = location.StartOffset;
  ChunkBytesLeft = location.ChunkStoredSize;
  ChunkDecompressedBytesRead = 0;
}

void TFileExtractor::DecompressBytes(void* buffer, win::DWORD count) {
  try {
    Decompressor->DecompressInto(buffer, count);
  } catch (...) {
    ChunkDecompressError = true;
    throw;
  }
  // Counted only after a full success, which keeps it equal to the true position in the
  // decompressed stream.
  ChunkDecompressedBytesRead += count;
}

void TFileExtractor::SeekTo(const TFileLocationEntry& location) {
  // A stream can only run forward, so an earlier offset forces a restart. An offset equal to the
  // current position continues directly, which makes files requested in chunk order cheap.
  if (ChunkFirstSlice < 0 || ChunkFirstSlice != location.FirstSlice || ChunkStartOffset != location.StartOffset ||
      location.OffsetInChunk < ChunkDecompressedBytesRead || ChunkDecompressError)
    RestartChunk(location);
  // Skips by decompressing into the buffer and dropping the result; a gap of 150000 bytes takes
  // pieces of 65536, 65536 and 18928.
  while (location.OffsetInChunk > ChunkDecompressedBytesRead) {
    auto piece = static_cast<win::DWORD>(
        std::min<std::uint64_t>(location.OffsetInChunk - ChunkDecompressedBytesRead, PieceSize));
    DecompressBytes(Buffer.data(), piece);
  }
}

void TFileExtractor::DecompressFile(const TFileLocationEntry& location, win::HANDLE destFile,
                                    const TExtractionProgressProc& progress) {
  SeekTo(location);
  std::uint64_t left = location.OriginalSize;
  win::DWORD crc = CRC32Initial;
  while (left > 0) {
    auto piece = static_cast<win::DWORD>(std::min<std::uint64_t>(left, PieceSize));
    DecompressBytes(Buffer.data(), piece);
    left -= piece;
    crc = UpdateCRC32(crc, Buffer.data(), piece);
    win::DWORD written = 0;
    if (!win::WriteFile(destFile, Buffer.data(), piece, &written) || written != piece) RaiseLastInOutError();
    if (progress) progress(piece);
  }
  // The running value is complemented only at the end. By now all bytes are in destFile, so after
  // an exception the caller must treat that file as unusable. An empty file skips the loop but is
  // still compared.
  if (~crc != location.CRC) throw EFileDataCorrupted();
}

namespace {

TExtractionSource ProcessSource;
TSelectDiskProc ProcessSelectDisk;
std::unique_ptr<TFileExtractor> ProcessExtractor;

}  // namespace

void SetExtractionSource(TExtractionSource source) { ProcessSource = std::move(source); }

void SetSelectDiskProc(TSelectDiskProc selectDisk) { ProcessSelectDisk = std::move(selectDisk); }

// Copies ProcessSource when it creates the extractor, so a later SetExtractionSource takes effect
// only after FreeFileExtractor. The disk question is looked up at each call instead, so its
// handler may be installed or replaced later.
TFileExtractor& FileExtractor() {
  if (!ProcessExtractor)
    ProcessExtractor = std::make_unique<TFileExtractor>(ProcessSource, [](std::int32_t disk, const std::string& name,
                                                                          std::string& path) {
      return ProcessSelectDisk && ProcessSelectDisk(disk, name, path);
    });
  return *ProcessExtractor;
}

void FreeFileExtractor() { ProcessExtractor.reset(); }

}  // namespace package
