// Reading the setup data records from the payload of its two blocks, exactly
// as stored (RecordFields.h), into the typed records.
//
// Damaged data never allocates more than the data that is really there:
// strings and images are read in pieces, lists grow as their records arrive,
// so a huge length or count runs into the end of the block, which raises
// EZlibDataError. A negative count raises it at once.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "package/InstallOnThisVersion.h"
#include "package/RecordSource.h"
#include "package/SetupData.h"
#include "package/SetupRecords.h"

namespace package {

// One record: its strings, then its fixed part.
void ReadEntry(TRecordSource& source, TSetupHeader& header);
void ReadEntry(TRecordSource& source, TLanguageEntry& entry);
void ReadEntry(TRecordSource& source, TTypeEntry& entry);
void ReadEntry(TRecordSource& source, TComponentEntry& entry);
void ReadEntry(TRecordSource& source, TTaskEntry& entry);
void ReadEntry(TRecordSource& source, TDirEntry& entry);
void ReadEntry(TRecordSource& source, TFileEntry& entry);
void ReadEntry(TRecordSource& source, TFileLocationEntry& entry);
void ReadEntry(TRecordSource& source, TIconEntry& entry);
void ReadEntry(TRecordSource& source, TIniEntry& entry);
void ReadEntry(TRecordSource& source, TRegistryEntry& entry);
void ReadEntry(TRecordSource& source, TDeleteEntry& entry);
void ReadEntry(TRecordSource& source, TRunEntry& entry);

// A 32-bit count N and N bytes (the wizard images, the bzip2 library).
void ReadStreamData(TRecordSource& source, std::string& stream);

// A count from the header, checked before it drives a loop.
std::int32_t CheckedCount(std::int32_t count);

// For each entry kept, its index in the file: what the debugger connection
// reports as the entry's number. By TEntryType.
using TEntryFilePositions = std::array<std::vector<std::int32_t>, EntryTypeCount>;

// Reads count entries and appends those that InstallOnThisVersion admits on
// the running Windows, with their index in the file when filePositions is
// given.
template <class Entry>
void ReadEntries(TRecordSource& source, std::int32_t count, const TWindowsVersion& running, std::vector<Entry>& list,
                 std::vector<std::int32_t>* filePositions = nullptr) {
  count = CheckedCount(count);
  for (std::int32_t i = 0; i < count; ++i) {
    Entry entry;
    ReadEntry(source, entry);
    if (InstallOnThisVersion(entry.MinVersion, entry.OnlyBelowVersion, running) != irInstall) continue;
    list.push_back(std::move(entry));
    if (filePositions) filePositions->push_back(i);
  }
}

// Block 1 in the two parts between which start-up chooses the language and
// checks the system: first the header, the language entries and the setup
// types; then the other eleven lists, the two wizard images and, with the
// shBzip2Data option, the bzip2 library image.
void ReadSetupHeaderLanguagesAndTypes(TRecordSource& source, TSetupData& data, const TWindowsVersion& running,
                                      TEntryFilePositions* filePositions = nullptr);
void ReadRemainingEntriesAndImages(TRecordSource& source, TSetupData& data, const TWindowsVersion& running,
                                   TEntryFilePositions* filePositions = nullptr);
// Both parts.
void ReadSetupBlock1(TRecordSource& source, TSetupData& data, const TWindowsVersion& running,
                     TEntryFilePositions* filePositions = nullptr);
// Block 1 with every entry as stored, whatever Windows it is for: what a
// package holds, for looking into it.
void ReadSetupBlock1Unfiltered(TRecordSource& source, TSetupData& data);
// Block 2: the file location entries, all of them.
void ReadSetupBlock2(TRecordSource& source, TSetupData& data);

}  // namespace package
