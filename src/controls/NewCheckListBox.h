// TNewCheckListBox: an owner-drawn list whose items form a tree of check
// boxes, radio buttons and group headings. An item's children are the items
// that follow it one level deeper. Checking an item passes down to its
// enabled children and up to its ancestors, which turn grayed when their
// children disagree; radio buttons of one level and parent are one-of-many;
// disabled items keep their state. Items may carry a right-aligned second
// text (a size), wrap their captions, and hang on dotted tree lines.
//
// Two ways to use it: the list mode (a list box selection; a click or Space
// toggles at once) and the WantTabs mode, in which the list behaves like a
// group of dialog check boxes (Tab and the arrows move between items, the
// focus rectangle surrounds the caption, Space and the mouse toggle when
// released).
//
// Check boxes are drawn with the classic frame controls: the framework has
// no visual-styles engine, so there is no themed (or hot) look.
#pragma once

#include <bitset>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/Buttons.h"
#include "ui/ListBox.h"

namespace controls {

class TNewCheckListBox;

enum TItemType : std::uint8_t { itGroup, itCheck, itRadio };

// The state of one item. The control owns it; the list item's object points to it.
class TItemState : public ui::TObject {
 public:
  explicit TItemState(const TNewCheckListBox& owner) : Owner(&owner) {}

  bool ItemEnabled = true;
  // Radio buttons of one level form one group only when this number is equal.
  std::uint8_t RadioGroup = 0;
  // The item stands for something of its own besides its children: with none
  // of its children checked it is grayed rather than unchecked.
  bool HasOwnContent = false;
  bool IsLastChild = false;  // last direct child of its parent (tree lines)
  TItemType ItemType = itGroup;
  std::uint8_t Level = 0;
  ui::TObject* Obj = nullptr;  // the caller's object
  ui::TCheckBoxState State = ui::cbUnchecked;
  std::string SubItem;
  std::bitset<256> LineLevels;  // levels at which a vertical tree line passes through the item
  int TextHeight = 0;           // caption height measured last

 private:
  friend class TNewCheckListBox;
  const TNewCheckListBox* Owner;
};

class TNewCheckListBox : public ui::TCustomListBox {
  UI_CLASS(TNewCheckListBox)
 public:
  TNewCheckListBox();
  ~TNewCheckListBox() override;

  // Append an item and return its index. The first item is at level 0, any
  // other at most one level deeper than the item before it. A disabled check
  // box below a radio button raises std::runtime_error; a disabled radio
  // button is added unchecked; a group heading is enabled and checked.
  int AddCheckBox(const std::string& caption, const std::string& subItem, std::uint8_t level, bool checked,
                  bool enabled, bool hasOwnContent, ui::TObject* object);
  int AddRadioButton(const std::string& caption, const std::string& subItem, std::uint8_t level,
                     std::uint8_t radioGroup, bool checked, bool enabled, ui::TObject* object);
  int AddGroup(const std::string& caption, const std::string& subItem, std::uint8_t level, ui::TObject* object);

  // Per item. Reading an index outside the list gives unchecked, enabled,
  // level 0, no object, no sub-item; writing Checked or State there does
  // nothing, writing the others raises EStringListError.
  bool Checked(int index) const { return State(index) != ui::cbUnchecked; }
  void SetChecked(int index, bool checked);
  ui::TCheckBoxState State(int index) const;
  void SetState(int index, ui::TCheckBoxState state);
  bool ItemEnabled(int index) const;
  void SetItemEnabled(int index, bool enabled);
  ui::TObject* ItemObject(int index) const;
  void SetItemObject(int index, ui::TObject* object);
  std::string ItemSubItem(int index) const;
  void SetItemSubItem(int index, const std::string& subItem);
  std::uint8_t ItemLevel(int index) const;
  TItemType ItemType(int index) const;

  // Calls callback(child, hasChildren) for every direct child of index, in
  // order; index -1 enumerates the top-level items.
  void ForEachChild(int index, const std::function<void(int child, bool hasChildren)>& callback) const;

  // The one way an item's state changes: propagates down to the children and
  // up to the ancestors (unless AllowGrayed). force applies the state even
  // when it is the current one (adding an item); retry marks the second
  // attempt made when a grayed parent could not change in the asked direction.
  void SetItemState(int index, ui::TCheckBoxState newState, bool force, bool retry);

  // A click cycles unchecked, grayed, checked, and nothing propagates.
  bool AllowGrayed() const { return FAllowGrayed; }
  void SetAllowGrayed(bool allowGrayed);
  bool Flat() const { return FFlat; }
  void SetFlat(bool flat);
  int MinItemHeight() const { return FMinItemHeight; }
  void SetMinItemHeight(int height);
  // Space around the check boxes and sub-items; a column (one level) is
  // CheckWidth + 2 x Offset wide.
  int Offset() const { return FOffset; }
  void SetOffset(int offset);
  bool ShowLines() const { return FShowLines; }
  void SetShowLines(bool showLines);
  bool WantTabs() const { return FWantTabs; }
  void SetWantTabs(bool wantTabs);
  // One image of the system's check box bitmap (13 x 13 in the classic look).
  int CheckWidth() const { return FCheckWidth; }
  int CheckHeight() const { return FCheckHeight; }

  // After every user toggle (click, Space, accelerator, arrow onto a radio
  // button); never after changes made by code.
  ui::TNotifyEvent OnClickCheck;

  void WndProc(ui::TMessage& message) override;

 protected:
  virtual void ClickCheck();
  void DrawItem(int index, const ui::TRect& rect, ui::TOwnerDrawState state) override;
  void MeasureItem(int index, int& height) override;
  void BoundsChanged() override;
  void MouseDown(ui::TMouseButton button, ui::TShiftState shift, int x, int y) override;
  void MouseMove(ui::TShiftState shift, int x, int y) override;
  void MouseUp(ui::TMouseButton button, ui::TShiftState shift, int x, int y) override;
  void KeyDown(ui::WORD& key, ui::TShiftState shift) override;
  void KeyUp(ui::WORD& key, ui::TShiftState shift) override;

 private:
  // What CheckChildren reports about a subtree.
  enum TChildrenChange { ccNone, ccNoChildren, ccChanged };
  struct TChildrenResult {
    int Next = 0;  // the index after the subtree
    TChildrenChange Change = ccNone;
    bool Mixed = false;
  };
  enum TRadioFlag : unsigned {
    rfUncheckSiblings = 1,
    rfOnlyIfNoneChecked = 2,
    rfCheckNextEnabled = 4,
    rfNoDescent = 8,
  };

  int AddItem(const std::string& caption, const std::string& subItem, std::uint8_t level, TItemType type,
              bool checked, bool enabled, bool hasOwnContent, std::uint8_t radioGroup, ui::TObject* object);
  ui::TStrings& ItemList() const { return const_cast<TNewCheckListBox*>(this)->Items(); }
  int Count() const { return ItemList().Count(); }
  // The item's state, made on first access; null outside the list.
  TItemState* FindState(int index) const;
  TItemState& StateOf(int index) const { return *FindState(index); }
  TItemState& StateForWrite(int index);
  int SubtreeEnd(int index) const;
  std::vector<int> RadioGroupMembers(int index, int& end) const;

  TChildrenResult CheckChildren(int start, int level, bool check, bool queryOnly);
  int CheckRadio(int index, unsigned flags);
  void UncheckRadioChildren(int start, int level);
  void UpdateParents(int index);
  void UpdateTreeLines();
  void ToggleByUser(int index);

  // Geometry and text.
  int ColumnWidth() const { return FCheckWidth + 2 * FOffset; }
  static int Columns(const TItemState& state) { return state.Level + (state.ItemType != itGroup ? 1 : 0); }
  // The caption's rectangle within the caption area (the row less the columns).
  ui::TRect TextRect(const TItemState& state, ui::TRect captionArea);
  ui::UINT CaptionFlags(const TItemState& state);
  void MeasureAndSetHeight(int index);
  void MeasureAllItems();
  void DrawTreeLines(const TItemState& state, int origin, const ui::TRect& rect);
  void DrawCheck(int index, const TItemState& state, int origin, const ui::TRect& rect, bool disabled);
  void DrawItemText(const std::string& text, ui::TRect rect, ui::UINT flags, bool embossed);
  void HintShow(ui::THintInfo& info, ui::TMessage& message);

  // Input.
  bool CanToggle(int index) const;
  // The next item that can be toggled after from (-1 / Count() to start at
  // an end); Tab skips radio buttons that are not checked.
  int NextToggleable(int from, bool forward, bool skipUncheckedRadios) const;
  void StartPress(int index, bool byKey);
  void EndPress();
  bool NavigationKey(ui::WORD key);
  void EnterByKeyboard();
  bool DialogChar(char character);
  // In the WantTabs mode, mouse input over anything but a toggleable item
  // is not for the client area (WM_NCHITTEST answers so).
  bool MouseOutsideItems(const ui::TMessage& message);

  std::vector<std::unique_ptr<TItemState>> FStates;
  int FCheckWidth;
  int FCheckHeight;
  bool FAllowGrayed = false;
  bool FFlat = false;
  int FMinItemHeight = 16;
  int FOffset = 4;
  bool FShowLines = true;
  bool FWantTabs = false;
  int FPressedItem = -1;
  bool FKeyPressed = false;
  int FPressedOverItem = -1;
  int FMeasuredWidth = -1;
};

// What WM_NCHITTEST answers in the WantTabs mode over a point that is not a
// toggleable item: no client mouse messages there.
constexpr ui::LRESULT HTNOITEM = 12345;

}  // namespace controls
