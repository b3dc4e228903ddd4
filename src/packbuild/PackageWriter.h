// The package builder: a package definition in, a package on disk out. It
// reads each source file once, compresses the files into their chunks as it
// reads them, places the chunks in the package file or in slice files, fills
// the file location entries (offsets, sizes, CRC-32, the file's time stamp and
// the version of its version resource) and writes the two setup data blocks
// in front.
//
// Layouts:
// - single file: SetupDataID at offset 0, block 1, block 2, the file data at
//   FileDataOffset, then our offset table (package/PackageLayout.h); with a
//   loader, the line "#!LOADER" comes first (the setup data starts behind
//   it, at SetupDataOffset) and the file is made executable;
// - slices: SETUP.0 (SetupDataID, block 1, block 2) and slice files named
//   after the header's SliceBaseName, in the output directory or, with disk
//   folders, SETUP.0 and disk 1 in DISK1/, disk d in DISKd/.
//
// Nothing is visible under a final name until every file is complete and on
// disk; a failure leaves no trace of the build (OutputFiles.h).
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include "package/PackageLayout.h"
#include "package/SetupData.h"
#include "packbuild/FileDataWriter.h"
#include "packbuild/PackageDefinition.h"
#include "packbuild/PackageWriteError.h"

namespace packbuild {

// The smallest slice that holds its header, a chunk marker and one byte.
constexpr std::uint64_t MinSliceSize = package::SliceHeaderSize + package::ChunkMarker.size() + 1;

struct TWrittenPackage {
  std::filesystem::path SetupFile;                // the package file or SETUP.0
  std::vector<std::filesystem::path> SliceFiles;  // in slice order
  package::TPackageOffsets Offsets;
  std::int32_t ChunkCount = 0;
  package::TSetupData SetupData;                  // exactly as stored
};

// output: the package file (single file), or the directory that receives
// SETUP.0 and the slices. Raises EPackageWriteError for a definition it
// cannot write (naming the field), a source it cannot read and an output it
// cannot make.
TWrittenPackage WritePackage(const TPackageDefinition& definition, const std::filesystem::path& output);

}  // namespace packbuild
