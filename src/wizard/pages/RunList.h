// The Finished page's list of programs the user may start after the
// installation: the post-install run entries that apply.
#pragma once

#include "controls/NewCheckListBox.h"

namespace wizard {

// Clears the list and adds a check box for every post-install entry that
// applies to WizardComponents and WizardTasks; each item's object is the
// entry's index in RunEntries (TRunListItem).
void BuildRunList(controls::TNewCheckListBox& runList);

// The index of the run entry behind item of the list.
int RunEntryIndexOf(const controls::TNewCheckListBox& runList, int item);

}  // namespace wizard
