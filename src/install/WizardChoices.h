// The wizard's choices that the installation reads besides those start-up
// holds (WizardDirValue, WizardGroupValue, WizardNoIcons, WizardComponents):
// the selected tasks and the setup type. The main window sets them when the
// installation starts.
#pragma once

#include <string>
#include <vector>

#include "startup/EntryConditions.h"
#include "startup/RunState.h"

namespace install {

extern std::vector<std::string> WizardTasks;
// Index into package::TypeEntries; -1 when no setup type is selected.
extern int WizardSetupType;

void ResetWizardChoices();

// Whether an entry with Components, Tasks, Languages and Check applies to
// the choices made.
template <class Entry>
bool ShouldProcessEntry(const Entry& entry) {
  return startup::ShouldProcessEntry(&startup::WizardComponents, &WizardTasks, entry.Components, entry.Tasks,
                                     entry.Languages, entry.Check);
}

}  // namespace install
