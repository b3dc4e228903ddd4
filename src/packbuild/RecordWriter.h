// The builder's side of the setup data records: each record serialised
// exactly as the engine's reader reads it (package/RecordFields.h), and the
// uncompressed payloads of the two setup data blocks.
#pragma once

#include <string>
#include <string_view>

#include "package/SetupData.h"
#include "package/SetupRecords.h"

namespace packbuild {

// Appends one record: its strings, then its fixed part. Raises
// std::length_error for a string of 4 GB or more.
void WriteEntry(std::string& out, const package::TSetupHeader& header);
void WriteEntry(std::string& out, const package::TLanguageEntry& entry);
void WriteEntry(std::string& out, const package::TTypeEntry& entry);
void WriteEntry(std::string& out, const package::TComponentEntry& entry);
void WriteEntry(std::string& out, const package::TTaskEntry& entry);
void WriteEntry(std::string& out, const package::TDirEntry& entry);
void WriteEntry(std::string& out, const package::TFileEntry& entry);
void WriteEntry(std::string& out, const package::TFileLocationEntry& entry);
void WriteEntry(std::string& out, const package::TIconEntry& entry);
void WriteEntry(std::string& out, const package::TIniEntry& entry);
void WriteEntry(std::string& out, const package::TRegistryEntry& entry);
void WriteEntry(std::string& out, const package::TDeleteEntry& entry);
void WriteEntry(std::string& out, const package::TRunEntry& entry);

// Appends a 32-bit count and the bytes (wizard images, bzip2 library).
void WriteStreamData(std::string& out, std::string_view stream);

// Block 1: the header, the language entries, the twelve other lists, the two
// wizard images and, with the shBzip2Data option, the bzip2 library image.
// The header's entry counts are taken from the lists, whatever data.Header
// says. Raises std::invalid_argument for a bzip2 library image without the
// option, which the engine would never read.
std::string SetupBlock1Payload(const package::TSetupData& data);
// Block 2: the file location entries.
std::string SetupBlock2Payload(const package::TSetupData& data);

}  // namespace packbuild
