// FilesToInstallAreInUse: file entries against the restart-replace queue.
#include "wizard/pages/PreparingCheck.h"

#include <set>

#include "package/SetupData.h"
#include "startup/Constants.h"
#include "startup/EntryConditions.h"
#include "startup/RunState.h"
#include "sysops/PathHelpers.h"
#include "sysops/PendingRenames.h"
#include "win/Api.h"
#include "win/Constants.h"
#include "wizard/pages/FileSearch.h"

namespace wizard {

namespace {

// Lower-cases the letters A to Z, stepping over double-byte characters.
std::string LowerCaseName(const std::string& name) {
  std::string lower = name;
  // A trail byte can have the value of a letter A to Z; changing it would turn the double-byte
  // character into another one.
  for (std::size_t i = 0; i < lower.size(); i = win::CharNext(lower, i))
    if (lower[i] >= 'A' && lower[i] <= 'Z') lower[i] = static_cast<char>(lower[i] + ('a' - 'A'));
  return lower;
}

// A snapshot of the names in the restart-replace queue, taken when the object is built. Names are
// lower-cased on the way in and again in Contains, so A to Z compare without case, while other
// letters must match exactly.
class TPendingFiles {
 public:
  TPendingFiles() {
    sysops::EnumPendingRenameFiles([this](const std::string& name) { Names.insert(LowerCaseName(name)); });
  }
  bool Contains(const std::string& fileName) const {
    // The 95 family queues short names.
    const std::string name = startup::IsNT ? fileName : sysops::GetShortName(fileName);
    return Names.count(LowerCaseName(name)) != 0;
  }

 private:
  std::set<std::string> Names;
};

// For an entry whose source is searched for on disk: works out the destination of each file found
// and looks that up in the queue.
bool ExternalFilesInUse(const package::TFileEntry& entry, const TPendingFiles& pending) {
  const std::string source = startup::ExpandConstant(entry.SourcePath);
  bool inUse = false;
  ForEachMatch(source, [&](const win::WIN32_FIND_DATA& found) {
    // The callback has no way to end the search, so after a hit the remaining matches return here;
    // otherwise a later file that is not queued would set inUse back to false.
    if (inUse || (found.dwFileAttributes & win::FILE_ATTRIBUTE_DIRECTORY)) return;
    std::string dest = startup::ExpandConstant(entry.DestName);
    // Without foDestIsFullName, DestName is a folder: "C:\App" and a found "a.dll" give
    // "C:\App\a.dll".
    if (!entry.Options.Contains(package::foDestIsFullName)) dest = sysops::AddBackslash(dest) + found.cFileName;
    inUse = pending.Contains(dest);
  });
  return inUse;
}

}  // namespace

bool FilesToInstallAreInUse(const std::vector<std::string>* components, const std::vector<std::string>* tasks) {
  // Read once before the loop, so that all entries are compared with the same state of the queue.
  const TPendingFiles pending;
  for (const package::TFileEntry& entry : package::FileEntries) {
    if (entry.FileType != package::ftUserFile ||
        !startup::ShouldProcessEntry(components, tasks, entry.Components, entry.Tasks, entry.Languages, entry.Check))
      continue;
    // A LocationIndex of -1 means the files must be looked up by SourcePath; with any other value
    // DestName alone is the complete destination.
    if (entry.LocationIndex != -1 ? pending.Contains(startup::ExpandConstant(entry.DestName))
                                  : ExternalFilesInUse(entry, pending))
      return true;
  }
  return false;
}

}  // namespace wizard
