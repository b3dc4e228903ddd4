// Finding the setup data, then reading it in the engine's order: block 1 with
// the header, the language entries, the twelve other lists, the images and,
// with shBzip2Data, the bzip2 library image; block 2 with the file locations.
#include "packbuild/PackageInspector.h"

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

#include "package/CompressedBlock.h"
#include "package/InOutError.h"
#include "package/RecordReader.h"
#include "package/RecordSource.h"
#include "win/Api.h"
#include "win/SysErrorMessage.h"

namespace packbuild {

namespace {

using namespace package;

// The identification search reads this much at a time, each piece starting
// SetupDataIDSize - 1 bytes before the end of the last.
constexpr win::DWORD SearchPieceSize = 1 << 16;

// Locates the setup data in a package file and reads it into a TInspectedPackage through one open
// handle. InspectPackage takes the offset from the caller, else from the offset table, else from a
// search for the identification bytes. Whichever way it was found, the identification is checked
// at that offset before ReadSetupData reads the two blocks. The helpers share the handle's file
// position, so each read at a given place seeks first.
class TPackageFile {
 public:
  explicit TPackageFile(const std::string& fileName)
      : Handle(win::CreateFile(fileName, win::GENERIC_READ, win::FILE_SHARE_READ, win::OPEN_EXISTING)) {
    if (Handle == win::INVALID_HANDLE_VALUE) {
      // Fetched at once, before building the message can make calls that replace it. As the
      // constructor throws, the destructor does not run and the invalid handle is not closed.
      const win::DWORD error = win::GetLastError();
      throw EInspectError("cannot open the file: " + win::SysErrorMessage(error) + " (error " +
                          std::to_string(error) + ")");
    }
  }
  TPackageFile(const TPackageFile&) = delete;
  TPackageFile& operator=(const TPackageFile&) = delete;
  ~TPackageFile() { win::CloseHandle(Handle); }

  win::HANDLE Get() const { return Handle; }

  void Seek(win::ULONGLONG offset) const {
    if (!win::SetFilePointerEx(Handle, static_cast<win::LONGLONG>(offset), nullptr, win::FILE_BEGIN))
      RaiseLastInOutError();
  }

  win::ULONGLONG Position() const {
    win::LONGLONG position = 0;
    // Moving by zero bytes from the current place changes nothing and reports the position.
    if (!win::SetFilePointerEx(Handle, 0, &position, win::FILE_CURRENT)) RaiseLastInOutError();
    return static_cast<win::ULONGLONG>(position);
  }

  // As many of count bytes as the file has there.
  win::DWORD ReadAt(win::ULONGLONG offset, char* buffer, win::DWORD count) const {
    Seek(offset);
    win::DWORD read = 0;
    if (!win::ReadFile(Handle, buffer, count, &read)) RaiseLastInOutError();
    return read;
  }

 private:
  win::HANDLE Handle;
};

bool HasIdentificationAt(const TPackageFile& file, win::ULONGLONG offset) {
  const std::array<char, SetupDataIDSize> id = SetupDataID();
  std::array<char, SetupDataIDSize> read{};
  // A short read near the end of the file counts as no match, not as an error.
  return file.ReadAt(offset, read.data(), SetupDataIDSize) == SetupDataIDSize && read == id;
}

std::optional<win::DWORD> FindIdentification(const TPackageFile& file) {
  const std::array<char, SetupDataIDSize> id = SetupDataID();
  std::vector<char> piece(SearchPieceSize);
  // The pieces overlap so that an identification across a boundary is still found. One starting at
  // byte 65535 is cut off in the first piece, but the second starts SetupDataIDSize - 1 bytes
  // before 65536 and holds it whole.
  for (win::ULONGLONG offset = 0; offset <= 0xFFFFFFFFu; offset += SearchPieceSize - (SetupDataIDSize - 1)) {
    const win::DWORD read = file.ReadAt(offset, piece.data(), SearchPieceSize);
    // Only the bytes just read are searched; after a short read the rest of the buffer still holds
    // the previous piece.
    auto end = piece.begin() + read;
    auto found = std::search(piece.begin(), end, id.begin(), id.end());
    if (found != end) return static_cast<win::DWORD>(offset + (found - piece.begin()));
    if (read < SearchPieceSize) break;
  }
  return std::nullopt;
}

void ReadSetupData(const TPackageFile& file, TInspectedPackage& inspected) {
  // The first block starts directly behind the identification.
  file.Seek(win::ULONGLONG{inspected.SetupDataOffset} + SetupDataIDSize);
  auto reader = std::make_unique<TCompressedBlockReader>();
  TBlockRecordSource source(*reader);
  InitBlockRead(file.Get(), *reader);
  ReadSetupBlock1Unfiltered(source, inspected.SetupData);
  EndBlockRead(*reader);
  // Block 2 is read from where block 1 left the handle, with the same reader, so block 1 must be
  // read and ended first.
  InitBlockRead(file.Get(), *reader);
  ReadSetupBlock2(source, inspected.SetupData);
  EndBlockRead(*reader);
  // Taken from the handle once both blocks have been ended, so nothing may move the file position
  // in between.
  inspected.SetupDataEnd = file.Position();
}

}  // namespace

TInspectedPackage InspectPackage(const std::string& fileName, std::optional<win::DWORD> setupDataOffset) {
  TPackageFile file(fileName);
  TInspectedPackage inspected;
  // A given offset wins even when the file has an offset table, and the table is then not read.
  // FileDataOffset is filled in only from the table.
  if (setupDataOffset) {
    inspected.FoundBy = TSetupDataSource::GivenOffset;
    inspected.SetupDataOffset = *setupDataOffset;
  } else if (std::optional<TPackageOffsets> table = ReadOffsetTable(file.Get())) {
    inspected.FoundBy = TSetupDataSource::OffsetTable;
    inspected.SetupDataOffset = table->SetupDataOffset;
    inspected.FileDataOffset = table->FileDataOffset;
  } else if (std::optional<win::DWORD> found = FindIdentification(file)) {
    inspected.FoundBy = TSetupDataSource::Identification;
    inspected.SetupDataOffset = *found;
  } else {
    throw EInspectError("no setup data: its identification is nowhere in the file");
  }
  // Needed for the first two cases above, where the offset was taken over without looking at the
  // bytes there.
  if (!HasIdentificationAt(file, inspected.SetupDataOffset))
    throw EInspectError("no setup data identification at offset " + std::to_string(inspected.SetupDataOffset));
  ReadSetupData(file, inspected);
  return inspected;
}

}  // namespace packbuild
