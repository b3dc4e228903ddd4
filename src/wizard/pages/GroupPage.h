// The program group page: its edit, the list of existing Start menu
// folders, the box that declines the group, and the check on Next.
#pragma once

#include <string>

#include "ui/Buttons.h"
#include "ui/Edit.h"
#include "ui/ListBox.h"

namespace wizard {

class TGroupPage {
 public:
  TGroupPage(ui::TEdit& groupEdit, ui::TListBox& groupList, ui::TCheckBox& noIconsCheck);

  // The edit's initial text ("/GROUP=", the previous group unless
  // "(Default)", else the default group), the no-icons box's caption and
  // state; without the option to decline the group the box is hidden and
  // the list reaches down to pageBottom.
  void Initialize(const std::string& prevGroup, int pageBottom);
  // The existing program folders, sorted, duplicates dropped; failures are
  // ignored.
  void FillGroupList();

  // The handlers: the edit selects its list item, the list fills the edit
  // (neither triggering the other), the box enables the edit and list.
  void GroupEditChange();
  void GroupListClick();
  void NoIconsCheckClick();

  // Normalises the edit (written back) and refuses an empty name or
  // forbidden characters; always true while the box is checked.
  bool CheckGroupPage();

  ui::TEdit& GroupEdit;
  ui::TListBox& GroupList;
  ui::TCheckBox& NoIconsCheck;

 private:
  bool Syncing = false;
};

}  // namespace wizard
