// The process-wide setup data.
#include "package/SetupData.h"

namespace package {

// Defines the one process-wide setup data object and binds a global reference to each of its
// members. SetupHeader and SetupData.Header are thus the same storage, and a change through one
// name shows through the other.
TSetupData SetupData;

// Bound to members of an object with static storage: constant-initialised,
// so usable from any other static initialiser.
TSetupHeader& SetupHeader = SetupData.Header;
std::vector<TLanguageEntry>& LanguageEntries = SetupData.LanguageEntries;
std::vector<TTypeEntry>& TypeEntries = SetupData.TypeEntries;
std::vector<TComponentEntry>& ComponentEntries = SetupData.ComponentEntries;
std::vector<TTaskEntry>& TaskEntries = SetupData.TaskEntries;
std::vector<TDirEntry>& DirEntries = SetupData.DirEntries;
std::vector<TFileEntry>& FileEntries = SetupData.FileEntries;
std::vector<TFileLocationEntry>& FileLocationEntries = SetupData.FileLocationEntries;
std::vector<TIconEntry>& IconEntries = SetupData.IconEntries;
std::vector<TIniEntry>& IniEntries = SetupData.IniEntries;
std::vector<TRegistryEntry>& RegistryEntries = SetupData.RegistryEntries;
std::vector<TDeleteEntry>& InstallDeleteEntries = SetupData.InstallDeleteEntries;
std::vector<TDeleteEntry>& UninstallDeleteEntries = SetupData.UninstallDeleteEntries;
std::vector<TRunEntry>& RunEntries = SetupData.RunEntries;
std::vector<TRunEntry>& UninstallRunEntries = SetupData.UninstallRunEntries;
std::string& WizardImage = SetupData.WizardImage;
std::string& WizardSmallImage = SetupData.WizardSmallImage;
std::string& Bzip2LibraryImage = SetupData.Bzip2LibraryImage;

// Assigns an empty object instead of making a new one, so the references above stay bound.
// Pointers, references and iterators to entries inside the lists do not survive it.
void ResetSetupData() { SetupData = TSetupData{}; }

}  // namespace package
