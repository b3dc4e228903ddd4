// Writing the INI entries of the package.
#include "install/IniEntries.h"

#include "install/EntryErrorBox.h"
#include "install/WizardChoices.h"
#include "package/Messages.h"
#include "package/SetupData.h"
#include "startup/Constants.h"
#include "sysops/IniHelpers.h"
#include "uninstlog/UninstallRecords.h"

namespace install {

namespace {

using package::TMessageId;

// The uninstall records depend on the entry's options, not on the outcome of the write, so they
// are added even when the write was skipped or its failure ignored.
void WriteIniEntry(TInstallRun& run, const package::TIniEntry& entry) {
  const std::string section = startup::ExpandConstant(entry.Section);
  const std::string key = startup::ExpandConstant(entry.Entry);
  const std::string value = startup::ExpandConstant(entry.Value);
  const std::string fileName = startup::ExpandConstant(entry.Filename);

  // An entry without a key writes nothing but can still ask for the section records. With
  // inWriteOnlyIfMissing an existing key keeps its value.
  if (!key.empty() && entry.Options.Contains(package::inHasValue) &&
      !(entry.Options.Contains(package::inWriteOnlyIfMissing) && sysops::IniKeyExists(section, key, fileName))) {
    // The box returns true to try the same write again; false gives up the write and goes on to
    // the records.
    while (!sysops::SetIniString(section, key, value, fileName))
      if (!AbortRetryIgnoreBox(package::FmtMsg1(TMessageId::IniEntryFailed, fileName),
                               TMessageId::EntryAbortRetryIgnore))
        break;
  }

  if (entry.Options.Contains(package::inUninstallDeleteIniSection))
    run.UninstLog.Add(uninstlog::utIniRemoveSection, {fileName, section}, 0);
  if (entry.Options.Contains(package::inUninstallDeleteEmptyIniSection))
    run.UninstLog.Add(uninstlog::utIniRemoveSection, {fileName, section}, uninstlog::isWhenEmpty);
  if (entry.Options.Contains(package::inUninstallDeleteIniEntry) && !key.empty())
    run.UninstLog.Add(uninstlog::utIniRemoveEntry, {fileName, section, key}, 0);
}

}  // namespace

void WriteIniEntries(TInstallRun& run) {
  for (const package::TIniEntry& entry : package::IniEntries)
    if (ShouldProcessEntry(entry)) WriteIniEntry(run, entry);
  // One step of 1000 units however many entries there are, matching the share that ResetProgress
  // adds for a non-empty list.
  AdvanceProgress(1000);
}

}  // namespace install
