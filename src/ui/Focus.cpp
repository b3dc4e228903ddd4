// Tab order and focus of windowed controls.
#include <algorithm>

#include "ui/Application.h"
#include "ui/Control.h"
#include "ui/Forms.h"

namespace ui {

// Keeps the tab order of windowed controls and finds where the focus goes next. Each parent holds
// its children in FTabList, and the tab order of a control is simply its index there.
// GetTabOrderList flattens these lists depth first, FindNextControl walks the result in a circle,
// and SelectNext focuses what it finds. SetFocus leaves the actual move to the form that holds the
// control.
int TWinControl::TabOrder() const {
  if (!Parent()) return -1;
  const std::vector<TWinControl*>& list = Parent()->FTabList;
  auto it = std::find(list.begin(), list.end(), this);
  return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

void TWinControl::SetTabOrder(int tabOrder) {
  if (!Parent()) return;
  std::vector<TWinControl*>& list = Parent()->FTabList;
  int count = static_cast<int>(list.size());
  int current = TabOrder();
  // Anything out of range means the last place. The index counts after the removal: in A B C D,
  // moving A to 2 leaves B C D and then gives B C A D.
  if (tabOrder < 0 || tabOrder >= count) tabOrder = count - 1;
  if (current == tabOrder || current < 0) return;
  list.erase(list.begin() + current);
  list.insert(list.begin() + tabOrder, this);
  PeerChanged(PeerTabOrder);
}

void TWinControl::SetTabStop(bool tabStop) {
  if (tabStop == FTabStop) return;
  FTabStop = tabStop;
  Perform(CM_TABSTOPCHANGED);
}

bool TWinControl::CanFocus() const {
  TCustomForm* form = GetParentForm(*this);
  if (!form || !form->Visible() || !form->Enabled()) return false;
  // One hidden or disabled parent on the way up is enough to refuse the focus; the form itself was
  // tested above.
  for (const TControl* control = this; control != form; control = control->Parent())
    if (!control->Visible() || !control->Enabled()) return false;
  return true;
}

TWinControl* FocusedControl() {
  TCustomForm* form = Application().ActiveForm();
  if (!form) return nullptr;
  return form->ActiveControl() ? form->ActiveControl() : form;
}

bool TWinControl::Focused() const { return FocusedControl() == this; }

void TWinControl::SetFocus() {
  TCustomForm* form = GetParentForm(*this);
  if (!form) throw EInvalidOperation("Control '" + Name() + "' has no parent window");
  // The control is set first, because a form that is not yet active only remembers it and focuses
  // it on activation.
  form->SetActiveControl(this);
  if (!form->Active()) form->SetFocus();
}

std::vector<TWinControl*> TWinControl::GetTabOrderList() const {
  std::vector<TWinControl*> list;
  for (TWinControl* child : FTabList) {
    list.push_back(child);
    std::vector<TWinControl*> inner = child->GetTabOrderList();
    list.insert(list.end(), inner.begin(), inner.end());
  }
  return list;
}

TWinControl* TWinControl::FindNextControl(TWinControl* current, bool goForward, bool checkTabStop,
                                          bool checkParent) const {
  std::vector<TWinControl*> list = GetTabOrderList();
  if (list.empty()) return nullptr;
  int count = static_cast<int>(list.size());
  auto found = std::find(list.begin(), list.end(), current);
  // An unknown or null current starts one step before the wanted end: with 4 controls, going
  // forward starts at 3 and first tries 0, going back starts at 0 and first tries 3.
  int start = found != list.end() ? static_cast<int>(found - list.begin()) : goForward ? count - 1 : 0;
  int i = start;
  do {
    i = goForward ? (i + 1) % count : (i + count - 1) % count;
    TWinControl* candidate = list[static_cast<std::size_t>(i)];
    if (candidate->CanFocus() && (!checkTabStop || candidate->TabStop()) &&
        (!checkParent || candidate->Parent() == this))
      return candidate;
  } while (i != start);
  // The start itself is tried last, so null means that no control in the list qualified.
  return nullptr;
}

void TWinControl::SelectNext(TWinControl* current, bool goForward, bool checkTabStop) {
  // With tab stops checked the search covers all nested controls; without, it stays among the
  // direct children.
  if (TWinControl* next = FindNextControl(current, goForward, checkTabStop, !checkTabStop)) next->SetFocus();
}

}  // namespace ui
