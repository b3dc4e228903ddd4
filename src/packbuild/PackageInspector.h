// Reading a package back with the engine's own code, for "cvpack inspect" and
// for tests: the file is opened with win::CreateFile through the installed
// host, and the setup data goes through the engine's block reader
// (InitBlockRead, ReadBlockData, EndBlockRead) and record reader (ReadEntry,
// ReadStreamData). Every entry is kept: no version filter applies.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>

#include "package/PackageLayout.h"
#include "package/SetupData.h"
#include "win/Types.h"

namespace packbuild {

// How the setup data was found.
enum class TSetupDataSource {
  GivenOffset,     // the caller named the offset
  OffsetTable,     // our offset table at the end of the file
  Identification,  // the first SetupDataID in the file
};

struct TInspectedPackage {
  TSetupDataSource FoundBy = TSetupDataSource::GivenOffset;
  win::DWORD SetupDataOffset = 0;
  // Known from the offset table only; 0 there means slice files.
  std::optional<win::DWORD> FileDataOffset;
  win::ULONGLONG SetupDataEnd = 0;  // the position after block 2
  package::TSetupData SetupData;
};

// A file that cannot be opened or holds no setup data; the text does not
// repeat the file name. The engine's own exceptions (EZlibDataError,
// EInOutError) pass through unchanged.
class EInspectError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// fileName is a Windows path ("Z:\\tmp\\setup.cvp"). With setupDataOffset
// the identification must be there; without it the offset table is used
// when the file has one, else the first identification in the file.
TInspectedPackage InspectPackage(const std::string& fileName, std::optional<win::DWORD> setupDataOffset = std::nullopt);

}  // namespace packbuild
