// BuildRunList and the run entry behind each item.
#include "wizard/pages/RunList.h"

#include <exception>
#include <vector>

#include "install/WizardChoices.h"
#include "package/Messages.h"
#include "package/SetupData.h"
#include "startup/Constants.h"
#include "startup/EntryConditions.h"
#include "startup/RunState.h"
#include "sysops/FileNames.h"
#include "ui/Application.h"

namespace wizard {

namespace {

using package::TMessageId;

// Turns the run entries meant for the Finished page into check boxes and leads from a box back to
// its entry. BuildRunList filters RunEntries, gets each caption from RunItemCaption and attaches a
// TRunListItem with the entry's index. RunEntryIndexOf reads that index again, so callers need not
// know which entries were left out. The indexes hold only while RunEntries keeps its order.
std::string RunItemCaption(const package::TRunEntry& entry) {
  if (entry.Description.empty())
    return package::FmtMsg1(entry.Options.Contains(package::ruShellExec) ? TMessageId::PostInstallOpenItem
                                                                         : TMessageId::PostInstallRunItem,
                            sysops::ExtractFileName(entry.Filename));
  try {
    return startup::ExpandConstant(entry.Description);
  } catch (const std::exception&) {
    // Reported, and the item stays in the list under a caption that says so.
    ui::Application().HandleException(std::current_exception());
    return "[Error]";
  }
}

void FreeRunListItems(controls::TNewCheckListBox& runList) {
  // Collected first and destroyed afterwards, so that the index loop does not walk a component
  // list that is shrinking.
  std::vector<TRunListItem*> items;
  for (int i = 0; i < runList.ComponentCount(); ++i)
    if (auto* item = dynamic_cast<TRunListItem*>(&runList.Components(i))) items.push_back(item);
  for (TRunListItem* item : items) runList.DestroyComponent(*item);
}

}  // namespace

void BuildRunList(controls::TNewCheckListBox& runList) {
  runList.Clear();
  // Comes after Clear, so no row is left that refers to an item object being destroyed.
  FreeRunListItems(runList);
  for (std::size_t i = 0; i < package::RunEntries.size(); ++i) {
    const package::TRunEntry& entry = package::RunEntries[i];
    if (!entry.Options.Contains(package::ruOnFinishedPage) ||
        !startup::RunEntryApplies(&startup::WizardComponents, &install::WizardTasks, entry))
      continue;
    const std::string caption = RunItemCaption(entry);
    // The row number and the entry index differ once an entry is skipped: if only entries 1 and 3
    // apply, rows 0 and 1 carry 1 and 3.
    TRunListItem& item = ui::TComponent::Create<TRunListItem>(runList, static_cast<int>(i));
    runList.AddCheckBox(caption, "", 0, !entry.Options.Contains(package::ruUnchecked), true, true, &item);
  }
}

int RunEntryIndexOf(const controls::TNewCheckListBox& runList, int item) {
  // The cast gives null both for a row without an object and for an object of another class;
  // either way the answer is -1.
  const auto* object = dynamic_cast<const TRunListItem*>(runList.ItemObject(item));
  return object ? object->RunEntryIndex : -1;
}

}  // namespace wizard
