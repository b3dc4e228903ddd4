// The setup types, components and tasks of the wizard: the type combo box,
// the component tree with its sizes and disk-space line, and the task tree;
// how the initial selection is chosen, how a type change and a click on a
// component interact, the check on leaving the components page, and the
// selected names the installation reads.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "controls/NewCheckListBox.h"
#include "controls/NewStaticText.h"
#include "ui/ComboBox.h"
#include "wizard/texts/PreviousValues.h"

namespace wizard {

class TComponentSelection {
 public:
  // The controls are the wizard's; they outlive this object. Hooks the
  // combo's OnChange and the tree's OnClickCheck to the handlers below.
  TComponentSelection(ui::TComboBox& typesCombo, controls::TNewCheckListBox& componentsList,
                      controls::TNewStaticText& componentsDiskSpaceLabel, controls::TNewCheckListBox& tasksList);
  ~TComponentSelection();
  TComponentSelection(const TComponentSelection&) = delete;
  TComponentSelection& operator=(const TComponentSelection&) = delete;

  // Fills the combo and the tree and makes the initial selection
  // ("/Components=", the previous installation, the first type), sizes,
  // the disk-space line and which controls are visible.
  void Initialize(const TPrevInstallValues& prev);

  // The handlers of the combo and the tree.
  void TypesComboChange();
  void ComponentsListClickCheck();

  // Leaving the components page: the free space of the drive of dirText,
  // and deselected components the previous installation had; false keeps
  // the page.
  bool CheckComponentsPage(const std::string& dirText);

  std::vector<std::string> GetSelectedComponents(bool descriptions, bool indent) const;
  std::vector<std::string> GetSelectedTasks(bool descriptions, bool indent) const;
  void SelectComponentsOfType(const std::string& typeName, bool onlyFixed);
  void SelectComponents(const std::vector<std::string>& selectList, const std::vector<std::string>& deselectList);
  void UpdateComponentSizes();
  void UpdateComponentsDiskSpaceLabel();

  // Rebuilds the task tree for these component names and clears
  // TasksListNeedsRebuild; the previous installation's task choices are
  // applied again.
  void BuildTasksList(const std::vector<std::string>& selectedComponents);
  // Whether some task applies to the components selected now.
  bool TasksPageHasTasks() const;

  // Index into package::TypeEntries of the selected type; -1 for none.
  int SelectedTypeIndex() const;
  // The selected type's expanded description; empty for none.
  std::string SelectedTypeDescription() const;

  // Set by every change of type or components; the wizard rebuilds the
  // task tree before the tasks page is shown again.
  bool TasksListNeedsRebuild = true;
  std::uint64_t ComponentsDiskSpace = 0;

  ui::TComboBox& TypesCombo;
  controls::TNewCheckListBox& ComponentsList;
  controls::TNewStaticText& ComponentsDiskSpaceLabel;
  controls::TNewCheckListBox& TasksList;

 private:
  // The selected components' names now.
  std::vector<std::string> SelectedComponentNames() const;
  void SelectTypeItem(int comboIndex);
  // The combo index of the first custom type; -1 for none.
  int FirstCustomTypeItem() const;
  void ShowComponentsList(bool visible);
  // Shows the sizes of index's subtree and returns its subtotal.
  std::uint64_t ShowComponentSubtotal(int index);
  std::string ComponentSizeText(std::uint64_t size) const;

  std::vector<std::string> InitialComponents;
  int InitialTypeIndex = -1;
  std::uint64_t LargestComponentSize = 0;
  TPrevInstallValues Prev;
  // The items' objects: one per entry, owned here; the task items' apart,
  // since that tree is rebuilt.
  std::vector<std::unique_ptr<ui::TObject>> ItemObjects;
  std::vector<std::unique_ptr<ui::TObject>> TaskItemObjects;
};

}  // namespace wizard
