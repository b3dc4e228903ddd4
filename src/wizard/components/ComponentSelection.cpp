// TComponentSelection: the type combo, the component tree with its sizes and
// disk-space line, the task tree, and how they follow each other.
#include "wizard/components/ComponentSelection.h"

#include <algorithm>

#include "package/Messages.h"
#include "package/SetupData.h"
#include "startup/CommaText.h"
#include "startup/Constants.h"
#include "startup/EntryConditions.h"
#include "startup/RunState.h"
#include "sysops/MsgBox.h"
#include "win/Constants.h"
#include "wizard/components/EntryItem.h"
#include "wizard/texts/DiskSpace.h"
#include "wizard/texts/WizardTexts.h"

namespace wizard {

namespace {

using package::TMessageId;

// Decides only whether component sizes are shown in MB or KB.
constexpr std::uint64_t OneMB = 1048576;

// The list item carries the index of its entry, because list positions and table positions need
// not agree. Null means the item has no entry, as with a heading, and callers have to test for it.
const package::TComponentEntry* ComponentOfItem(controls::TNewCheckListBox& list, int index) {
  const int entry = ItemEntryIndex(list.ItemObject(index));
  return entry < 0 ? nullptr : &package::ComponentEntries[static_cast<std::size_t>(entry)];
}

// As ComponentOfItem, for tasks. Here headings do occur: BuildTasksList adds them with a null
// object.
const package::TTaskEntry* TaskOfItem(controls::TNewCheckListBox& list, int index) {
  const int entry = ItemEntryIndex(list.ItemObject(index));
  return entry < 0 ? nullptr : &package::TaskEntries[static_cast<std::size_t>(entry)];
}

bool IsCustom(const package::TTypeEntry& type) { return type.Options.Contains(package::tyIsCustom); }

// The component names its types in a comma list, not the other way round.
bool TypeIncludes(const package::TComponentEntry& component, const std::string& typeName) {
  return startup::ListContains(startup::ParseCommaText(component.Types), typeName);
}

// Only the task's components and languages are weighed; the remaining conditions are passed empty.
bool TaskApplies(const package::TTaskEntry& task, const std::vector<std::string>& selectedComponents) {
  return startup::ShouldProcessEntry(&selectedComponents, nullptr, task.Components, "", task.Languages, "");
}

// An index of -1 marks a file without a location entry, whose size stands in the entry itself. For
// the others OriginalSize is used.
std::uint64_t StoredFileSize(const package::TFileEntry& entry) {
  if (entry.LocationIndex == -1) return entry.ExternalSize;
  return package::FileLocationEntries[static_cast<std::size_t>(entry.LocationIndex)].OriginalSize;
}

// "&" marks the accelerator; "&&" stands for one "&".
std::string WithoutAccelMarks(const std::string& text) {
  std::string result;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '&') {
      // Steps over the mark, so the character after it is copied unexamined: "&Save && exit"
      // becomes "Save & exit". A mark at the very end is dropped.
      if (++i == text.size()) break;
    }
    result += text[i];
  }
  return result;
}

// Three spaces for each level, so level 2 puts six in front.
std::string Indented(const std::string& text, int level) {
  return std::string(3 * static_cast<std::size_t>(level), ' ') + text;
}

// The items of list that are checked or grayed, as their names or
// descriptions; headings (no entry) left out.
template <class EntryOf>
std::vector<std::string> SelectedItems(controls::TNewCheckListBox& list, EntryOf entryOf, bool descriptions,
                                       bool indent, bool withoutAccelMarks) {
  std::vector<std::string> selected;
  for (int i = 0; i < list.Items().Count(); ++i) {
    const auto* entry = entryOf(list, i);
    if (!entry || !list.Checked(i)) continue;
    std::string text = entry->Name;
    if (descriptions) {
      // Constants are expanded before the accelerator marks go, so marks brought in by a constant
      // are removed too.
      text = startup::ExpandConstant(entry->Description);
      if (withoutAccelMarks) text = WithoutAccelMarks(text);
    }
    selected.push_back(indent ? Indented(text, list.ItemLevel(i)) : text);
  }
  return selected;
}

}  // namespace

TComponentSelection::TComponentSelection(ui::TComboBox& typesCombo, controls::TNewCheckListBox& componentsList,
                                         controls::TNewStaticText& componentsDiskSpaceLabel,
                                         controls::TNewCheckListBox& tasksList)
    : TypesCombo(typesCombo),
      ComponentsList(componentsList),
      ComponentsDiskSpaceLabel(componentsDiskSpaceLabel),
      TasksList(tasksList) {
  // The handlers hold this, so the object has to stay at its address for as long as they are set.
  TypesCombo.OnChange = [this](ui::TObject*) { TypesComboChange(); };
  ComponentsList.OnClickCheck = [this](ui::TObject*) { ComponentsListClickCheck(); };
}

// The controls are only referenced and may outlive this object; a handler left behind would call
// into freed memory.
TComponentSelection::~TComponentSelection() {
  TypesCombo.OnChange = nullptr;
  ComponentsList.OnClickCheck = nullptr;
}

// Fills combo and list, then settles the selection, then derives sizes and visibility from it, and
// last remembers the result as the starting point for later clicks. prev is kept because the page
// check and the task list need it later.
void TComponentSelection::Initialize(const TPrevInstallValues& prev) {
  Prev = prev;
  const auto& types = package::TypeEntries;
  const auto& components = package::ComponentEntries;
  const auto& options = package::SetupHeader.Options;

  // With a single type there is nothing to choose, so the list takes over the combo's place while
  // its bottom edge stays. Combo top 10, list top 40 and height 100: bottom 140, new height 130.
  if (startup::HasCustomType && types.size() == 1) {
    TypesCombo.SetVisible(false);
    const int bottom = ComponentsList.Top() + ComponentsList.Height();
    ComponentsList.SetBounds(ComponentsList.Left(), TypesCombo.Top(), ComponentsList.Width(),
                             bottom - TypesCombo.Top());
  }

  TypesCombo.Clear();
  ComponentsList.Items().Clear();
  // The controls hold plain pointers to these objects, so the items are cleared before the objects
  // are freed.
  ItemObjects.clear();

  int prevTypeItem = -1;
  for (std::size_t i = 0; i < types.size(); ++i) {
    // The vector may reallocate as it grows, but the objects themselves stay where they are, so
    // the pointers given to the controls remain valid.
    ItemObjects.push_back(std::make_unique<TEntryItem>(static_cast<int>(i)));
    const int item =
        TypesCombo.Items().AddObject(startup::ExpandConstant(types[i].Description), ItemObjects.back().get());
    // The first type with the earlier name wins; an unknown name leaves -1, and the first type is
    // selected below.
    if (prevTypeItem < 0 && !prev.PrevSetupType.empty() && startup::SameText(types[i].Name, prev.PrevSetupType))
      prevTypeItem = item;
  }
  if (!types.empty()) TypesCombo.SetItemIndex(prevTypeItem >= 0 ? prevTypeItem : 0);

  // Has to be known before the sizes are written, since it settles their unit.
  LargestComponentSize = 0;
  for (const package::TComponentEntry& component : components)
    LargestComponentSize = std::max(LargestComponentSize, component.Size);

  ComponentsList.SetFlat(options.Contains(package::shComponentsListFlat));
  for (std::size_t i = 0; i < components.size(); ++i) {
    const package::TComponentEntry& component = components[i];
    ItemObjects.push_back(std::make_unique<TEntryItem>(static_cast<int>(i)));
    const std::string caption = startup::ExpandConstant(component.Description);
    // The list takes the level as a byte: 300 becomes 255, and -1 becomes 0.
    const auto level = static_cast<std::uint8_t>(std::clamp(component.Level, 0, 255));
    // A fixed component is disabled for the user; its tick is set by the type through
    // SelectComponentsOfType.
    const bool enabled = !component.Options.Contains(package::coFixed);
    if (component.Options.Contains(package::coExclusive))
      ComponentsList.AddRadioButton(caption, "", level, 0, false, enabled, ItemObjects.back().get());
    else
      ComponentsList.AddCheckBox(caption, "", level, false, enabled, component.Used, ItemObjects.back().get());
  }

  // The command line outranks the earlier installation, and that outranks the default type. The
  // items were added unchecked, so here only the listed components end up selected.
  if (!startup::CmdComponents.empty()) {
    SelectComponents(startup::CmdComponents, {});
    if (startup::HasCustomType) SelectTypeItem(FirstCustomTypeItem());
  } else if (prevTypeItem >= 0) {
    const package::TTypeEntry& prevType = types[static_cast<std::size_t>(SelectedTypeIndex())];
    if (IsCustom(prevType)) {
      // The first type supplies the choice for components that the earlier installation recorded
      // in neither list. If that type has A and B, and earlier C was selected and A deselected, B
      // and C result.
      SelectComponentsOfType(types.front().Name, false);
      SelectComponents(prev.PrevSelectedComponents, prev.PrevDeselectedComponents);
    } else {
      SelectComponentsOfType(prevType.Name, false);
    }
  } else if (!types.empty()) {
    SelectComponentsOfType(types.front().Name, false);
  }

  UpdateComponentSizes();
  UpdateComponentsDiskSpaceLabel();

  const int selectedType = SelectedTypeIndex();
  const bool customSelected = selectedType >= 0 && IsCustom(types[static_cast<std::size_t>(selectedType)]);
  // Without a custom type the user has nothing to pick by hand, so the list stays hidden even with
  // shComponentsListAlways.
  ShowComponentsList(startup::HasCustomType &&
                     (customSelected || options.Contains(package::shComponentsListAlways)));

  if (startup::HasCustomType) {
    // The state ComponentsListClickCheck compares against to recognise that a change was undone.
    InitialTypeIndex = TypesCombo.ItemIndex();
    InitialComponents = SelectedComponentNames();
  }
}

// Applies the chosen type to the list and takes the outcome as the new starting point, so clicks
// made before the change no longer count as something to undo.
void TComponentSelection::TypesComboChange() {
  const int typeIndex = SelectedTypeIndex();
  if (typeIndex < 0) return;
  const package::TTypeEntry& type = package::TypeEntries[static_cast<std::size_t>(typeIndex)];
  const bool custom = IsCustom(type);
  // A custom type keeps the user's choices: only the fixed components follow it.
  SelectComponentsOfType(type.Name, custom);
  if (startup::HasCustomType) {
    InitialTypeIndex = TypesCombo.ItemIndex();
    InitialComponents = SelectedComponentNames();
    if (!package::SetupHeader.Options.Contains(package::shComponentsListAlways)) ShowComponentsList(custom);
  }
  UpdateComponentSizes();
  UpdateComponentsDiskSpaceLabel();
  // The tasks depend on the components; the list itself is rebuilt only when the tasks page is
  // entered.
  TasksListNeedsRebuild = true;
}

// The starting point is deliberately not updated here. If it was "Full" with A and B, unticking B
// switches to the custom type, and ticking B again matches the remembered names and returns to
// "Full".
void TComponentSelection::ComponentsListClickCheck() {
  // A change by hand makes the choice custom; undoing it brings the type back.
  if (SelectedComponentNames() == InitialComponents) {
    SelectTypeItem(InitialTypeIndex);
  } else {
    const int customItem = FirstCustomTypeItem();
    if (customItem >= 0) {
      SelectTypeItem(customItem);
      // After the switch the fixed components have to follow the custom type; the user's other
      // ticks are left alone.
      SelectComponentsOfType(package::TypeEntries[static_cast<std::size_t>(SelectedTypeIndex())].Name, true);
    }
  }
  UpdateComponentSizes();
  UpdateComponentsDiskSpaceLabel();
  TasksListNeedsRebuild = true;
}

// May ask two questions, one about disk space and one about components dropped since the earlier
// installation. Any answer but Yes keeps the page.
bool TComponentSelection::CheckComponentsPage(const std::string& dirText) {
  std::uint64_t freeBytes = 0;
  // If the free space cannot be determined, no question is asked. ComponentsDiskSpace is the
  // figure from the last UpdateComponentsDiskSpaceLabel, so that has to run after each change of
  // the selection.
  if (GetSpaceOnDisk(dirText, freeBytes) && freeBytes < ComponentsDiskSpace) {
    const std::string text =
        package::FmtMsg(TMessageId::DiskSpaceWarning, {SizeInKB(ComponentsDiskSpace), SizeInKB(freeBytes)});
    // The second button, No, is the default, so a hasty Enter does not go on with too little
    // space.
    if (sysops::MsgBox(text, package::MessageTable[TMessageId::DiskSpaceWarningCaption],
                       sysops::TMsgBoxType::mbConfirmation, win::MB_YESNO | win::MB_DEFBUTTON2) != win::IDYES)
      return false;
  }

  if (!Prev.PrevSelectedComponents.empty()) {
    std::string deselected;
    for (int i = 0; i < ComponentsList.Items().Count(); ++i) {
      const package::TComponentEntry* component = ComponentOfItem(ComponentsList, i);
      // Passes over components that are still checked or grayed, those that ask for no warning,
      // and those the earlier installation did not have.
      if (!component || ComponentsList.State(i) != ui::cbUnchecked ||
          component->Options.Contains(package::coNoDeselectWarning) ||
          !startup::ListContains(Prev.PrevSelectedComponents, component->Name))
        continue;
      if (!deselected.empty()) deselected += '\r';
      deselected += startup::ExpandConstant(component->Description);
    }
    if (!deselected.empty() &&
        sysops::MsgBox(package::FmtMsg1(TMessageId::ComponentsDeselectedQuestion, deselected),
                       package::MessageTable[TMessageId::ComponentsDeselectedCaption],
                       sysops::TMsgBoxType::mbConfirmation, win::MB_YESNO) != win::IDYES)
      return false;
  }
  return true;
}

std::vector<std::string> TComponentSelection::GetSelectedComponents(bool descriptions, bool indent) const {
  return SelectedItems(ComponentsList, ComponentOfItem, descriptions, indent, false);
}

// Task descriptions lose their accelerator marks, which would be noise in running text; component
// descriptions are returned with any "&" they contain. Names are unaffected.
std::vector<std::string> TComponentSelection::GetSelectedTasks(bool descriptions, bool indent) const {
  return SelectedItems(TasksList, TaskOfItem, descriptions, indent, true);
}

// Sets ticks as well as clearing them, so components outside the type are deselected. With
// onlyFixed, components that are not fixed are left untouched.
void TComponentSelection::SelectComponentsOfType(const std::string& typeName, bool onlyFixed) {
  for (int i = 0; i < ComponentsList.Items().Count(); ++i) {
    const package::TComponentEntry* component = ComponentOfItem(ComponentsList, i);
    if (!component || (onlyFixed && !component->Options.Contains(package::coFixed))) continue;
    ComponentsList.SetChecked(i, TypeIncludes(*component, typeName));
  }
}

// A name in both lists is selected, because selectList is asked first. A component in neither list
// keeps its state.
void TComponentSelection::SelectComponents(const std::vector<std::string>& selectList,
                                           const std::vector<std::string>& deselectList) {
  for (int i = 0; i < ComponentsList.Items().Count(); ++i) {
    const package::TComponentEntry* component = ComponentOfItem(ComponentsList, i);
    if (!component) continue;
    if (startup::ListContains(selectList, component->Name))
      ComponentsList.SetChecked(i, true);
    else if (startup::ListContains(deselectList, component->Name))
      ComponentsList.SetChecked(i, false);
  }
}

void TComponentSelection::UpdateComponentSizes() {
  if (!package::SetupHeader.Options.Contains(package::shComponentSizesShown)) return;
  // -1 stands for the top level; ShowComponentSubtotal descends from there by itself.
  ComponentsList.ForEachChild(-1, [this](int child, bool) { ShowComponentSubtotal(child); });
}

// Writes the size beside the item and returns it. A component of 10 MB with a checked child of 5
// MB and an unchecked one of 20 MB shows 15 MB, while the unchecked child still shows its own 20
// MB.
std::uint64_t TComponentSelection::ShowComponentSubtotal(int index) {
  const package::TComponentEntry* component = ComponentOfItem(ComponentsList, index);
  std::uint64_t subtotal = component ? component->Size : 0;
  ComponentsList.ForEachChild(index, [this, &subtotal](int child, bool) {
    const std::uint64_t childSubtotal = ShowComponentSubtotal(child);
    if (ComponentsList.Checked(child)) subtotal += childSubtotal;
  });
  // A heading or component without any size gets an empty text instead of a zero.
  ComponentsList.SetItemSubItem(index, subtotal == 0 ? std::string() : ComponentSizeText(subtotal));
  return subtotal;
}

// If the largest component has 3 MB, one of 200 KB is given in MB as well; if all are below 1 MB,
// KB is used throughout.
std::string TComponentSelection::ComponentSizeText(std::uint64_t size) const {
  // One unit for the whole tree, chosen by its largest component.
  if (LargestComponentSize >= OneMB) return package::FmtMsg1(TMessageId::ComponentSizeMB, SizeInMB(size));
  return package::FmtMsg1(TMessageId::ComponentSizeKB, SizeInKB(size));
}

// Adds up the package's extra space, the files that apply to the selected components, and those
// components' own extra space. Tasks are left out of the file test, as they are chosen on a later
// page.
void TComponentSelection::UpdateComponentsDiskSpaceLabel() {
  const std::vector<std::string> selected = SelectedComponentNames();
  std::uint64_t space = package::SetupHeader.ExtraSpace;
  for (const package::TFileEntry& entry : package::FileEntries)
    if (startup::ShouldProcessEntry(&selected, nullptr, entry.Components, "", entry.Languages, ""))
      space += StoredFileSize(entry);
  for (const package::TComponentEntry& component : package::ComponentEntries)
    if (startup::ListContains(selected, component.Name)) space += component.ExtraSpace;
  // Kept for CheckComponentsPage, which so compares the same figure that the label shows.
  ComponentsDiskSpace = space;
  ComponentsDiskSpaceLabel.SetCaption(FmtSetupMessage(TMessageId::ComponentsDiskSpace, ComponentsDiskSpace));
}

// Works in three steps: collect the tasks that apply, add them with their headings, then lay the
// earlier installation's choices over the defaults.
void TComponentSelection::BuildTasksList(const std::vector<std::string>& selectedComponents) {
  TasksList.Items().Clear();
  TaskItemObjects.clear();
  const auto& tasks = package::TaskEntries;

  std::vector<const package::TTaskEntry*> applying;
  std::vector<std::string> headings;
  for (const package::TTaskEntry& task : tasks) {
    if (!TaskApplies(task, selectedComponents)) continue;
    applying.push_back(&task);
    // Runs parallel to applying, one heading for each task, and is compared in its expanded form.
    headings.push_back(startup::ExpandConstant(task.GroupHeading));
  }
  // Exclusive tasks are radio buttons only where a group holds more than one.
  auto exclusiveTasksUnder = [&](const std::string& heading) {
    int count = 0;
    for (std::size_t i = 0; i < applying.size(); ++i)
      if (applying[i]->Options.Contains(package::taExclusive) && headings[i] == heading) ++count;
    return count;
  };

  std::string lastHeading;
  // Covers tasks at the top that have no heading; for them no group is added, since lastHeading
  // starts empty as well.
  bool multi = exclusiveTasksUnder("") > 1;
  for (std::size_t i = 0; i < applying.size(); ++i) {
    const package::TTaskEntry& task = *applying[i];
    const std::string description = startup::ExpandConstant(task.Description);
    // A heading is added whenever it differs from the task before, so tasks of one group have to
    // stand together in the table. "Icons", "Other", "Icons" gives three headings.
    if (headings[i] != lastHeading) {
      TasksList.AddGroup(headings[i], "", 0, nullptr);
      multi = exclusiveTasksUnder(headings[i]) > 1;
      lastHeading = headings[i];
    }
    // The distance from the table's start is the index in TaskEntries, which is what TaskOfItem
    // expects; the position in applying would be wrong as soon as one task was left out.
    TaskItemObjects.push_back(std::make_unique<TEntryItem>(static_cast<int>(&task - tasks.data())));
    const auto level = static_cast<std::uint8_t>(std::clamp(task.Level, 0, 255));
    const bool checked = !task.Options.Contains(package::taUnchecked);
    if (multi && task.Options.Contains(package::taExclusive))
      TasksList.AddRadioButton(description, "", level, 0, checked, true, TaskItemObjects.back().get());
    else
      TasksList.AddCheckBox(description, "", level, checked, true, task.Used, TaskItemObjects.back().get());
  }

  // Tasks the earlier installation does not mention keep their default. One selected then is
  // checked again, unless it carries taCheckedFirstTimeOnly, in which case it is cleared.
  for (int i = 0; i < TasksList.Items().Count(); ++i) {
    const package::TTaskEntry* task = TaskOfItem(TasksList, i);
    if (!task) continue;
    if (startup::ListContains(Prev.PrevSelectedTasks, task->Name))
      TasksList.SetChecked(i, !task->Options.Contains(package::taCheckedFirstTimeOnly));
    else if (startup::ListContains(Prev.PrevDeselectedTasks, task->Name))
      TasksList.SetChecked(i, false);
  }
  TasksListNeedsRebuild = false;
}

// Asks the task table with the current components instead of counting TasksList, so the answer
// does not depend on whether the list has been rebuilt.
bool TComponentSelection::TasksPageHasTasks() const {
  const std::vector<std::string> selected = SelectedComponentNames();
  return std::any_of(package::TaskEntries.begin(), package::TaskEntries.end(),
                     [&](const package::TTaskEntry& task) { return TaskApplies(task, selected); });
}

// Translates the combo position into an index of TypeEntries; -1 when nothing is selected.
int TComponentSelection::SelectedTypeIndex() const {
  const int item = TypesCombo.ItemIndex();
  return item < 0 ? -1 : ItemEntryIndex(TypesCombo.Items().Objects(item));
}

std::string TComponentSelection::SelectedTypeDescription() const {
  const int typeIndex = SelectedTypeIndex();
  if (typeIndex < 0) return std::string();
  return startup::ExpandConstant(package::TypeEntries[static_cast<std::size_t>(typeIndex)].Description);
}

std::vector<std::string> TComponentSelection::SelectedComponentNames() const {
  return GetSelectedComponents(false, false);
}

// Ignores a negative index, so the -1 of FirstCustomTypeItem can be passed in directly and the
// selection stays.
void TComponentSelection::SelectTypeItem(int comboIndex) {
  if (comboIndex >= 0) TypesCombo.SetItemIndex(comboIndex);
}

// Returns a combo position, not an index of TypeEntries, or -1 when no type is custom.
int TComponentSelection::FirstCustomTypeItem() const {
  for (int item = 0; item < TypesCombo.Items().Count(); ++item) {
    const int typeIndex = ItemEntryIndex(TypesCombo.Items().Objects(item));
    if (typeIndex >= 0 && IsCustom(package::TypeEntries[static_cast<std::size_t>(typeIndex)])) return item;
  }
  return -1;
}

// The disk space line describes the list's choice, so the two are shown and hidden together.
void TComponentSelection::ShowComponentsList(bool visible) {
  ComponentsList.SetVisible(visible);
  ComponentsDiskSpaceLabel.SetVisible(visible);
}

}  // namespace wizard
