// Every record of the setup data, and the numbering of the entry lists.
#pragma once

#include "package/EntryRecords.h"
#include "package/OptionSet.h"
#include "package/SetupHeader.h"
#include "package/VersionRequirement.h"

namespace package {

// The lists of the setup data by number. The debugger connection numbers its
// kinds of entries differently.
enum TEntryType : std::uint8_t {
  seLanguage = 0,
  seType = 1,
  seComponent = 2,
  seTask = 3,
  seDir = 4,
  seFile = 5,
  seFileLocation = 6,
  seIcon = 7,
  seIni = 8,
  seRegistry = 9,
  seInstallDelete = 10,
  seUninstallDelete = 11,
  seRun = 12,
  seUninstallRun = 13,
};
constexpr std::size_t EntryTypeCount = 14;

}  // namespace package
