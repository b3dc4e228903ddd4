// The setup data as one object, and the process-wide copy that start-up reads
// and every other part of the engine reads from afterwards. The plain names
// (SetupHeader, FileEntries, ...) refer into that one object, so resetting it
// resets them all.
#pragma once

#include <string>
#include <vector>

#include "package/SetupRecords.h"

namespace package {

// What the two blocks of the setup data hold. Lists keep file order; the
// filtered ones only the entries for the running Windows.
struct TSetupData {
  TSetupHeader Header;
  std::vector<TLanguageEntry> LanguageEntries;
  std::vector<TTypeEntry> TypeEntries;
  std::vector<TComponentEntry> ComponentEntries;
  std::vector<TTaskEntry> TaskEntries;
  std::vector<TDirEntry> DirEntries;
  std::vector<TFileEntry> FileEntries;
  std::vector<TFileLocationEntry> FileLocationEntries;  // never filtered: LocationIndex points into it
  std::vector<TIconEntry> IconEntries;
  std::vector<TIniEntry> IniEntries;
  std::vector<TRegistryEntry> RegistryEntries;
  std::vector<TDeleteEntry> InstallDeleteEntries;
  std::vector<TDeleteEntry> UninstallDeleteEntries;
  std::vector<TRunEntry> RunEntries;
  std::vector<TRunEntry> UninstallRunEntries;
  std::string WizardImage;        // BMP file images
  std::string WizardSmallImage;
  std::string Bzip2LibraryImage;  // only with the shBzip2Data option

  friend bool operator==(const TSetupData&, const TSetupData&) = default;
};

extern TSetupData SetupData;

extern TSetupHeader& SetupHeader;
extern std::vector<TLanguageEntry>& LanguageEntries;
extern std::vector<TTypeEntry>& TypeEntries;
extern std::vector<TComponentEntry>& ComponentEntries;
extern std::vector<TTaskEntry>& TaskEntries;
extern std::vector<TDirEntry>& DirEntries;
extern std::vector<TFileEntry>& FileEntries;
extern std::vector<TFileLocationEntry>& FileLocationEntries;
extern std::vector<TIconEntry>& IconEntries;
extern std::vector<TIniEntry>& IniEntries;
extern std::vector<TRegistryEntry>& RegistryEntries;
extern std::vector<TDeleteEntry>& InstallDeleteEntries;
extern std::vector<TDeleteEntry>& UninstallDeleteEntries;
extern std::vector<TRunEntry>& RunEntries;
extern std::vector<TRunEntry>& UninstallRunEntries;
extern std::string& WizardImage;
extern std::string& WizardSmallImage;
extern std::string& Bzip2LibraryImage;

// Empties the process-wide setup data (for tests).
void ResetSetupData();

}  // namespace package
