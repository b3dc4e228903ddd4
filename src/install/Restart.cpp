// The restart decision made when the installation starts.
#include "install/Restart.h"

#include "install/InstallProgress.h"
#include "install/WizardChoices.h"
#include "package/SetupData.h"
#include "startup/CommaText.h"
#include "startup/EntryConditions.h"
#include "startup/RunState.h"

namespace install {

namespace {

// The entry is for the active language.
bool LanguageAllows(const std::string& languages) {
  // The language list is the one argument taken from the entry. Selection is tested separately by
  // the caller, against the list that fits the entry type.
  return startup::ShouldProcessEntry(nullptr, nullptr, "", "", languages, "");
}

// Serves component and task entries alike. One entry is enough, but it must carry the restart
// option, be selected and fit the language all at once.
template <class Entry, class Option>
bool SelectedEntryAsksForRestart(const std::vector<Entry>& entries, const std::vector<std::string>& selected,
                                 Option restart) {
  for (const Entry& entry : entries)
    if (entry.Options.Contains(restart) && startup::ListContains(selected, entry.Name) &&
        LanguageAllows(entry.Languages))
      return true;
  return false;
}

}  // namespace

void DetermineRestartNeed() {
  // The script is asked when no restart is due yet. The later checks can set the flag but not
  // clear it, so a true value survives to the end.
  if (!startup::RestartNeeded && startup::ScriptRunner)
    startup::RestartNeeded = startup::ScriptRunner->CallBooleanFunction("NeedRestart", {}, false, false);
  PollUserEvents();
  if (SelectedEntryAsksForRestart(package::ComponentEntries, startup::WizardComponents, package::coRestart))
    startup::RestartNeeded = true;
  PollUserEvents();
  if (SelectedEntryAsksForRestart(package::TaskEntries, WizardTasks, package::taRestart)) startup::RestartNeeded = true;
  PollUserEvents();
}

}  // namespace install
