// ExtractTemporaryFile: one packaged file into {tmp}, for the script.
#include "install/Attributes.h"
#include "install/Files.h"
#include "package/FileExtractor.h"
#include "package/SetupData.h"
#include "startup/Constants.h"
#include "sysops/FileNames.h"
#include "sysops/OperationErrors.h"
#include "sysops/StringHelpers.h"
#include "win/Api.h"

namespace install {

namespace {

// Entries with location -1 hold no packaged data and are passed over; when several entries share
// the file name, the first in list order wins.
const package::TFileEntry* FindPackagedFile(const std::string& name) {
  for (const package::TFileEntry& entry : package::FileEntries)
    if (entry.LocationIndex != -1 && sysops::SameText(sysops::ExtractFileName(entry.DestName), name)) return &entry;
  return nullptr;
}

void Extract(const package::TFileEntry& entry, const std::string& target) {
  const package::TFileLocationEntry& location =
      package::FileLocationEntries.at(static_cast<std::size_t>(entry.LocationIndex));
  // Share mode 0 keeps others out while the file is incomplete, and CREATE_ALWAYS empties a file
  // left there by an earlier call.
  const win::HANDLE file = win::CreateFile(target, win::GENERIC_WRITE, 0, win::CREATE_ALWAYS);
  if (file == win::INVALID_HANDLE_VALUE) sysops::RaiseFunctionFailedError("CreateFile");
  try {
    package::TFileExtractor& extractor = package::FileExtractor();
    extractor.SeekTo(location);
    extractor.DecompressFile(location, file, {});
    // With flTimeIsUTC the stamp is used as it stands; otherwise it is local time and is
    // converted, since SetFileTime takes UTC.
    win::FILETIME date = location.TimeStamp;
    if (!location.Flags.Contains(package::flTimeIsUTC)) win::LocalFileTimeToFileTime(location.TimeStamp, date);
    if (!win::SetFileTime(file, &date, nullptr, &date)) sysops::RaiseFunctionFailedError("SetFileTime");
  } catch (...) {
    // NOTE: the script is told false; half the data must not stay behind
    // under the name it would look for.
    win::CloseHandle(file);
    // The handle has to be closed first: it was opened without delete sharing, so the delete would
    // fail while it is open.
    win::DeleteFile(target);
    throw;
  }
  win::CloseHandle(file);
  ApplyAttributes(target, entry.Attribs);
}

}  // namespace

bool ExtractTemporaryFile(const std::string& name) {
  const package::TFileEntry* entry = FindPackagedFile(name);
  if (!entry) return false;
  try {
    // The target name comes from the entry, not from the argument, so the file carries the
    // package's spelling.
    Extract(*entry, startup::ExpandConstant("{tmp}\\" + sysops::ExtractFileName(entry->DestName)));
    return true;
  } catch (...) {
    return false;
  }
}

}  // namespace install
