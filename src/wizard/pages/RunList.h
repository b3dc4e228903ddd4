// The Finished page's list of programs the user may start after the
// installation: the post-install run entries that apply.
#pragma once

#include "controls/NewCheckListBox.h"
#include "ui/Component.h"

namespace wizard {

// The object of a run list item: which run entry it stands for. Owned by
// the list (as a component), so it goes with the list.
class TRunListItem : public ui::TComponent {
 public:
  explicit TRunListItem(int runEntryIndex) : RunEntryIndex(runEntryIndex) {}
  const int RunEntryIndex;
};

// Clears the list and adds a check box for every post-install entry that
// applies to WizardComponents and WizardTasks; each item's object is the
// entry's index in RunEntries (TRunListItem).
void BuildRunList(controls::TNewCheckListBox& runList);

// The index of the run entry behind item of the list; -1 for an item that
// stands for none.
int RunEntryIndexOf(const controls::TNewCheckListBox& runList, int item);

}  // namespace wizard
