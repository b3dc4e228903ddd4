// TNewCheckListBox: adding items, the per-item properties and the state
// machine (propagation down to the children, up to the ancestors, radio
// groups) and the tree lines.
#include "controls/NewCheckListBox.h"

#include <algorithm>
#include <stdexcept>

#include "ui/graphics/FrameControl.h"

namespace controls {

using namespace ui;

// The bitmap is a grid of four images across and three down, so 52 x 39 pixels give one image of
// 13 x 13.
TNewCheckListBox::TNewCheckListBox()
    : FCheckWidth(CheckBoxesBitmapSize.cx / 4), FCheckHeight(CheckBoxesBitmapSize.cy / 3) {
  SetStyle(lbOwnerDrawVariable);
}

TNewCheckListBox::~TNewCheckListBox() = default;

// The owner test matters when strings are copied between two lists: the other list's state object
// passes the cast but must not be shared. FStates holds pointers, so a TItemState reference stays
// valid while further states are made.
TItemState* TNewCheckListBox::FindState(int index) const {
  TStrings& items = ItemList();
  if (index < 0 || index >= items.Count()) return nullptr;
  TObject* object = items.Objects(index);
  TItemState* state = dynamic_cast<TItemState*>(object);
  if (state && state->Owner == this) return state;
  // An item added through Items (or copied from elsewhere) gets its state
  // now; whatever object it had becomes the caller's object.
  auto made = std::make_unique<TItemState>(*this);
  made->Obj = object;
  state = made.get();
  const_cast<TNewCheckListBox*>(this)->FStates.push_back(std::move(made));
  items.SetObjects(index, state);
  return state;
}

// For setters that must not ignore a bad index: the null of FindState becomes an exception here.
TItemState& TNewCheckListBox::StateForWrite(int index) {
  TItemState* state = FindState(index);
  if (!state) throw EStringListError("List index out of bounds (" + std::to_string(index) + ")");
  return *state;
}

int TNewCheckListBox::AddCheckBox(const std::string& caption, const std::string& subItem, std::uint8_t level,
                                  bool checked, bool enabled, bool hasOwnContent, TObject* object) {
  return AddItem(caption, subItem, level, itCheck, checked, enabled, hasOwnContent, 0, object);
}

// A disabled radio button is stored unchecked whatever the caller asks, so adding it cannot take
// the choice from its group.
int TNewCheckListBox::AddRadioButton(const std::string& caption, const std::string& subItem, std::uint8_t level,
                                     std::uint8_t radioGroup, bool checked, bool enabled, TObject* object) {
  return AddItem(caption, subItem, level, itRadio, checked && enabled, enabled, false, radioGroup, object);
}

int TNewCheckListBox::AddGroup(const std::string& caption, const std::string& subItem, std::uint8_t level,
                               TObject* object) {
  return AddItem(caption, subItem, level, itGroup, true, true, false, 0, object);
}

// Appends only, so the new item has no children yet and only its ancestors or radio group can be
// affected. The check for a radio ancestor comes before the insertion, so a refused item leaves
// the list as it was.
int TNewCheckListBox::AddItem(const std::string& caption, const std::string& subItem, std::uint8_t level,
                              TItemType type, bool checked, bool enabled, bool hasOwnContent,
                              std::uint8_t radioGroup, TObject* object) {
  int index = Count();
  // Clamping keeps the tree without gaps: level 5 asked for after an item of level 1 becomes level
  // 2.
  int itemLevel = index == 0 ? 0 : std::min<int>(level, StateOf(index - 1).Level + 1);
  if (type == itCheck && !enabled) {
    // A radio button propagates into its children without regard for their
    // enabled state, so a disabled check box cannot live below one.
    int below = itemLevel;
    // Climbs from parent to parent, skipping siblings and their subtrees. With levels 0, 1, 1 and
    // a new item at 2, it tests the second level 1 item, skips the first and tests the root.
    for (int i = index - 1; i >= 0 && below > 0; --i) {
      const TItemState& ancestor = StateOf(i);
      if (ancestor.Level >= below) continue;
      if (ancestor.ItemType == itRadio) throw std::runtime_error("Radio item cannot have disabled child items");
      below = ancestor.Level;
    }
  }
  Items().Insert(index, caption);
  TItemState& state = StateOf(index);
  state.Level = static_cast<std::uint8_t>(itemLevel);
  state.ItemType = type;
  state.ItemEnabled = enabled;
  state.HasOwnContent = hasOwnContent;
  state.RadioGroup = radioGroup;
  state.Obj = object;
  state.SubItem = subItem;
  // Forced because a new state already reads unchecked: without it an unchecked item would return
  // early and its parent would not be recomputed. The level and type must be set by now, since
  // propagation reads them.
  SetItemState(index, checked ? cbChecked : cbUnchecked, true, false);
  if (FShowLines) UpdateTreeLines();
  MeasureAndSetHeight(index);
  return index;
}

void TNewCheckListBox::SetChecked(int index, bool checked) {
  SetItemState(index, checked ? cbChecked : cbUnchecked, false, false);
}

TCheckBoxState TNewCheckListBox::State(int index) const {
  const TItemState* state = FindState(index);
  return state ? state->State : cbUnchecked;
}

void TNewCheckListBox::SetState(int index, TCheckBoxState state) { SetItemState(index, state, false, false); }

bool TNewCheckListBox::ItemEnabled(int index) const {
  const TItemState* state = FindState(index);
  return state ? state->ItemEnabled : true;
}

// Only the flag changes; the check states of the item, its children and its ancestors are left
// alone.
void TNewCheckListBox::SetItemEnabled(int index, bool enabled) {
  TItemState& state = StateForWrite(index);
  if (state.ItemEnabled == enabled) return;
  state.ItemEnabled = enabled;
  Invalidate();
}

TObject* TNewCheckListBox::ItemObject(int index) const {
  const TItemState* state = FindState(index);
  return state ? state->Obj : nullptr;
}

void TNewCheckListBox::SetItemObject(int index, TObject* object) { StateForWrite(index).Obj = object; }

std::string TNewCheckListBox::ItemSubItem(int index) const {
  const TItemState* state = FindState(index);
  return state ? state->SubItem : std::string();
}

void TNewCheckListBox::SetItemSubItem(int index, const std::string& subItem) {
  TItemState& state = StateForWrite(index);
  if (state.SubItem == subItem) return;
  state.SubItem = subItem;
  // The sub-item takes room from the caption, which may now wrap differently.
  MeasureAndSetHeight(index);
  Invalidate();
}

std::uint8_t TNewCheckListBox::ItemLevel(int index) const {
  const TItemState* state = FindState(index);
  return state ? state->Level : 0;
}

TItemType TNewCheckListBox::ItemType(int index) const {
  const TItemState* state = FindState(index);
  return state ? state->ItemType : itGroup;
}

// Existing states are not revisited; the new mode counts from the next SetItemState on.
void TNewCheckListBox::SetAllowGrayed(bool allowGrayed) { FAllowGrayed = allowGrayed; }

void TNewCheckListBox::SetFlat(bool flat) {
  if (flat == FFlat) return;
  FFlat = flat;
  Invalidate();
}

void TNewCheckListBox::SetMinItemHeight(int height) {
  if (height == FMinItemHeight) return;
  FMinItemHeight = height;
  MeasureAllItems();
}

void TNewCheckListBox::SetOffset(int offset) {
  if (offset == FOffset) return;
  FOffset = offset;
  MeasureAllItems();
}

void TNewCheckListBox::SetShowLines(bool showLines) {
  if (showLines == FShowLines) return;
  FShowLines = showLines;
  // AddItem does not keep the line data while lines are off, so it is rebuilt in full here.
  if (showLines) UpdateTreeLines();
  Invalidate();
}

void TNewCheckListBox::SetWantTabs(bool wantTabs) {
  if (wantTabs == FWantTabs) return;
  FWantTabs = wantTabs;
  EndPress();
  MeasureAllItems();
}

// Index just after the last descendant. For levels 0, 1, 2, 1, 0 the subtree of item 0 ends at 4
// and that of item 1 at 3. The index must be in the list, as StateOf does not check.
int TNewCheckListBox::SubtreeEnd(int index) const {
  int level = StateOf(index).Level;
  int count = Count();
  int next = index + 1;
  while (next < count && StateOf(next).Level > level) ++next;
  return next;
}

// The item count is read once up front, so the callback must not add or remove items.
void TNewCheckListBox::ForEachChild(int index, const std::function<void(int child, bool hasChildren)>& callback) const {
  int count = Count();
  // Level -1 lies above every real level, which makes the level 0 items the children of index -1.
  int level = index < 0 ? -1 : StateOf(index).Level;
  for (int child = index + 1; child < count && StateOf(child).Level > level;) {
    int next = SubtreeEnd(child);
    callback(child, next > child + 1);
    child = next;
  }
}

// Walks back to the first member, then forward collecting. Deeper items are stepped over; a
// shallower item, or one of the same level that is not a radio button of this number, ends the
// group. Two runs with equal numbers but a check box between them are therefore separate groups.
std::vector<int> TNewCheckListBox::RadioGroupMembers(int index, int& end) const {
  const TItemState& item = StateOf(index);
  auto isMember = [&](const TItemState& s) { return s.ItemType == itRadio && s.RadioGroup == item.RadioGroup; };
  int first = index;
  for (int i = index - 1; i >= 0; --i) {
    const TItemState& s = StateOf(i);
    if (s.Level < item.Level) break;
    if (s.Level > item.Level) continue;
    if (!isMember(s)) break;
    first = i;
  }
  std::vector<int> members;
  int count = Count();
  int i = first;
  for (; i < count; ++i) {
    const TItemState& s = StateOf(i);
    if (s.Level < item.Level) break;
    if (s.Level > item.Level) continue;
    if (!isMember(s)) break;
    members.push_back(i);
  }
  // Lies past the subtree of the last member, so a caller can continue its walk from here.
  end = i;
  return members;
}

void TNewCheckListBox::SetItemState(int index, TCheckBoxState newState, bool force, bool retry) {
  TItemState* found = FindState(index);
  if (!found) return;
  TItemState& item = *found;
  // Comes before the test for an unchanged state and before AllowGrayed, so choosing a radio
  // button clears its siblings in either mode.
  if (item.ItemType == itRadio && newState == cbChecked) {
    CheckRadio(index, rfUncheckSiblings);
    UpdateParents(index);
    return;
  }
  if (newState == item.State && !force) return;
  if (FAllowGrayed) {
    item.State = newState;
    Invalidate();
    return;
  }
  bool wasGrayed = item.State == cbGrayed;
  TChildrenResult result = CheckChildren(index, item.Level, newState == cbChecked, false);
  // ccNone means that there are children but none could change, so the item keeps its state. A
  // leaf reports ccNoChildren and takes the new one.
  if (result.Change != ccNone || force) item.State = result.Mixed ? cbGrayed : newState;
  if (!retry && result.Change == ccNone && wasGrayed && result.Mixed) {
    // Disabled children kept the item grayed: the click goes the other way.
    SetItemState(index, newState == cbChecked ? cbUnchecked : cbChecked, false, true);
    return;
  }
  Invalidate();
  UpdateParents(index);
}

// Applies check to the enabled items below start, recursing level by level; with queryOnly it
// changes nothing and only compares. Mixed tells that something below differs from the target,
// which the caller shows as grayed.
TNewCheckListBox::TChildrenResult TNewCheckListBox::CheckChildren(int start, int level, bool check, bool queryOnly) {
  TChildrenResult result;
  TCheckBoxState target = check ? cbChecked : cbUnchecked;
  bool radioSeen = false;
  bool anyChild = false;
  int count = Count();
  int i = start + 1;
  while (i < count && StateOf(i).Level > level) {
    anyChild = true;
    TItemState& child = StateOf(i);
    if (child.ItemType == itRadio) {
      // The group is handled as one unit and keeps a choice it already has. ccChanged is reported
      // even then, so that the item above can take its new state.
      if (check && !queryOnly) {
        i = CheckRadio(i, rfOnlyIfNoneChecked | rfCheckNextEnabled);
        result.Change = ccChanged;
      } else {
        // Unchecking waits until the other children are known; see the end of this method.
        radioSeen = true;
        i = SubtreeEnd(i);
      }
    } else if (!child.ItemEnabled) {
      // A disabled item shields its whole subtree: even enabled items below it are skipped.
      if (child.State != target) result.Mixed = true;
      i = SubtreeEnd(i);
    } else {
      TChildrenResult inner = CheckChildren(i, child.Level, check, queryOnly);
      if (inner.Mixed) result.Mixed = true;
      if (inner.Change == ccChanged) result.Change = ccChanged;
      // A leaf passes this test too, as it reports ccNoChildren. A child whose own children
      // refused to change goes to the other branch and keeps its state.
      if (!queryOnly && inner.Change != ccNone) {
        TCheckBoxState state = inner.Mixed ? cbGrayed : target;
        if (child.State != state) {
          child.State = state;
          result.Change = ccChanged;
        }
      } else if (child.State != target) {
        result.Mixed = true;
      }
      i = inner.Next;
    }
  }
  result.Next = i;
  if (!anyChild) result.Change = ccNoChildren;
  // Radio buttons lose their choice only when the parent really ends up unchecked. If a disabled
  // checked child keeps it grayed, the group keeps its checked member.
  if (!check && !queryOnly && radioSeen && !result.Mixed) {
    UncheckRadioChildren(start, level);
    result.Change = ccChanged;
  }
  if (result.Change == ccChanged) Invalidate();
  return result;
}

// Visits direct children only, since each step jumps over a subtree; what lies below a cleared
// radio button is unchecked by CheckChildren.
void TNewCheckListBox::UncheckRadioChildren(int start, int level) {
  int count = Count();
  for (int i = start + 1; i < count && StateOf(i).Level > level; i = SubtreeEnd(i)) {
    TItemState& child = StateOf(i);
    if (child.ItemType != itRadio || child.State == cbUnchecked) continue;
    child.State = cbUnchecked;
    CheckChildren(i, child.Level, false, false);
  }
}

// Every path returns the end of the group, even when nothing is checked, so that CheckChildren can
// go on behind it.
int TNewCheckListBox::CheckRadio(int index, unsigned flags) {
  int end = 0;
  std::vector<int> members = RadioGroupMembers(index, end);
  if ((flags & rfOnlyIfNoneChecked) &&
      std::any_of(members.begin(), members.end(), [&](int m) { return StateOf(m).State != cbUnchecked; }))
    return end;
  int chosen = index;
  // Looks only at members after index, which is enough for CheckChildren because it arrives at the
  // first one. With no enabled member left the group stays without a choice.
  if ((flags & rfCheckNextEnabled) && !StateOf(index).ItemEnabled) {
    auto next = std::find_if(members.begin(), members.end(), [&](int m) { return m > index && StateOf(m).ItemEnabled; });
    if (next == members.end()) return end;
    chosen = *next;
  }
  if (flags & rfUncheckSiblings) {
    // A sibling that loses the choice also has its enabled children unchecked, so no checked items
    // remain under an unselected radio button.
    for (int m : members) {
      TItemState& sibling = StateOf(m);
      if (m == chosen || sibling.State == cbUnchecked) continue;
      sibling.State = cbUnchecked;
      CheckChildren(m, sibling.Level, false, false);
    }
  }
  TItemState& item = StateOf(chosen);
  item.State = cbChecked;
  // UpdateParents passes rfNoDescent because its change came from below: descending would check
  // again the children that were just unchecked.
  if (!(flags & rfNoDescent)) CheckChildren(chosen, item.Level, true, false);
  Invalidate();
  return end;
}

// Climbs to the root, computing each parent from its direct children. The order is bottom up
// because a parent's new state is input for the next one.
void TNewCheckListBox::UpdateParents(int index) {
  int child = index;
  while (true) {
    int level = StateOf(child).Level;
    int parentIndex = child - 1;
    while (parentIndex >= 0 && StateOf(parentIndex).Level >= level) --parentIndex;
    if (parentIndex < 0) return;
    TItemState& parent = StateOf(parentIndex);
    bool someChecked = false;
    bool someUnchecked = false;
    int count = Count();
    // NOTE: every child is looked at, even once both flags are set, so that a
    // radio group below a checked or grayed parent always gets its checked member.
    for (int i = parentIndex + 1; i < count && StateOf(i).Level > parent.Level;) {
      TItemState& item = StateOf(i);
      // A group counts once, by whether it has a choice. Unchecked members beside a checked one do
      // not gray the parent.
      if (item.ItemType == itRadio) {
        int end = 0;
        std::vector<int> members = RadioGroupMembers(i, end);
        auto firstEnabled = std::find_if(members.begin(), members.end(), [&](int m) { return StateOf(m).ItemEnabled; });
        if (std::any_of(members.begin(), members.end(), [&](int m) { return StateOf(m).State != cbUnchecked; })) {
          someChecked = true;
        } else if (firstEnabled != members.end()) {
          // Under an unchecked parent an empty group sets neither flag, so it cannot switch the
          // parent on.
          if (parent.State != cbUnchecked) {
            CheckRadio(*firstEnabled, rfUncheckSiblings);
            someChecked = true;
          }
        } else {
          someUnchecked = true;
        }
        i = end;
      } else if (item.ItemType == itGroup) {
        // A heading always counts as checked and gets checked or grayed from a query that leaves
        // its children untouched.
        someChecked = true;
        TChildrenResult result = CheckChildren(i, item.Level, true, true);
        item.State = result.Mixed ? cbGrayed : cbChecked;
        if (result.Mixed) someUnchecked = true;
        i = result.Next;
      } else {
        // A grayed child sets both flags, so its gray carries up to the parent.
        if (item.State != cbChecked) someUnchecked = true;
        if (item.State != cbUnchecked) someChecked = true;
        i = SubtreeEnd(i);
      }
    }
    if (parent.ItemType == itRadio) {
      // A radio parent is never grayed: a checked child selects it and clears its siblings, while
      // without one it keeps its state.
      if (someChecked) CheckRadio(parentIndex, rfUncheckSiblings | rfNoDescent);
    } else if (someChecked && someUnchecked) {
      parent.State = cbGrayed;
    } else if (someChecked) {
      parent.State = cbChecked;
    } else if (parent.HasOwnContent && parent.State != cbUnchecked) {
      // Its own content stays selected when none of its children is.
      parent.State = cbGrayed;
    } else {
      parent.State = cbUnchecked;
    }
    Invalidate();
    child = parentIndex;
  }
}

// For levels 0, 1, 2, 1 the root's last child is item 3, so items 1 to 3 get line level 0. Item
// 1's last child is item 2, which also gets level 1. Items 2 and 3 are marked as last children.
void TNewCheckListBox::UpdateTreeLines() {
  int count = Count();
  // Everything is cleared first, because an appended sibling takes the last-child mark from an
  // earlier item.
  for (int i = 0; i < count; ++i) {
    TItemState& state = StateOf(i);
    state.LineLevels.reset();
    state.IsLastChild = false;
  }
  for (int i = 0; i < count; ++i) {
    int level = StateOf(i).Level;
    int lastChild = -1;
    for (int j = i + 1; j < count && StateOf(j).Level > level; ++j)
      if (StateOf(j).Level == level + 1) lastChild = j;
    if (lastChild < 0) continue;
    StateOf(lastChild).IsLastChild = true;
    // The line stops at the last direct child; descendants of that child get no line at this
    // level.
    for (int j = i + 1; j <= lastChild; ++j) StateOf(j).LineLevels.set(static_cast<std::size_t>(level));
  }
}

// A radio button is always asked to be checked, so a click cannot clear it. ClickCheck runs even
// when the state could not change.
void TNewCheckListBox::ToggleByUser(int index) {
  TItemState& item = StateOf(index);
  TCheckBoxState next = cbChecked;
  if (item.ItemType != itRadio) {
    switch (item.State) {
      case cbChecked: next = cbUnchecked; break;
      case cbGrayed: next = cbChecked; break;
      case cbUnchecked: next = FAllowGrayed ? cbGrayed : cbChecked; break;
    }
  }
  SetItemState(index, next, false, false);
  ClickCheck();
}

void TNewCheckListBox::ClickCheck() {
  if (OnClickCheck) OnClickCheck(this);
}

}  // namespace controls
