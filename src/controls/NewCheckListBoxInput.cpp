// TNewCheckListBox: the mouse and the keyboard in both modes, accelerators,
// entering the control, and the messages that shape the owner drawing.
#include "controls/NewCheckListBox.h"

#include "ui/Forms.h"
#include "ui/Input.h"
#include "ui/VirtualKeys.h"

namespace controls {

using namespace ui;

namespace {

// Turns mouse and keyboard messages into toggled items and a moving selection. Without FWantTabs a
// click or Space toggles at once; with it StartPress records a press in FPressedItem, FKeyPressed
// and FPressedOverItem, and the release ends it and toggles. EndPress resets these three fields
// together, so the handlers copy what they need before calling it and toggle afterwards. WndProc
// sees the messages first: it hands Tab, arrows and accelerators to the navigation methods, drops
// mouse messages outside the toggleable items and passes the rest to TCustomListBox.
WPARAM MAKEWPARAM(WORD low, WORD high) { return static_cast<WPARAM>(low) | static_cast<WPARAM>(high) << 16; }

// The halves are read as signed 16-bit numbers, since coordinates can be negative left of or above
// the origin: a low word of 0xFFF6 means -10, not 65526.
TPoint PointOf(LPARAM lParam) {
  return {static_cast<std::int16_t>(LOWORD(static_cast<std::uintptr_t>(lParam))),
          static_cast<std::int16_t>(HIWORD(static_cast<std::uintptr_t>(lParam)))};
}

LPARAM LParamOf(TPoint point) { return MAKELPARAM(static_cast<WORD>(point.X), static_cast<WORD>(point.Y)); }

bool IsArrow(WORD key) { return key == VK_LEFT || key == VK_UP || key == VK_RIGHT || key == VK_DOWN; }

}  // namespace

// An index for which FindState has no state gives false, so callers pass the results of ItemAtPos
// and ItemIndex without checking them first.
bool TNewCheckListBox::CanToggle(int index) const {
  const TItemState* state = FindState(index);
  return state && Enabled() && state->ItemEnabled && state->ItemType != itGroup;
}

// The search begins beside the given index and never returns that index itself. Hence -1 going
// forward starts at the first item, and Count() going backward starts at the last; -1 as the
// result means that nothing was found.
int TNewCheckListBox::NextToggleable(int from, bool forward, bool skipUncheckedRadios) const {
  int count = Count();
  for (int i = forward ? from + 1 : from - 1; i >= 0 && i < count; i += forward ? 1 : -1) {
    if (!CanToggle(i)) continue;
    if (skipUncheckedRadios && StateOf(i).ItemType == itRadio && StateOf(i).State == cbUnchecked) continue;
    return i;
  }
  return -1;
}

void TNewCheckListBox::StartPress(int index, bool byKey) {
  FPressedItem = index;
  FKeyPressed = byKey;
  FPressedOverItem = index;
  Invalidate();
}

void TNewCheckListBox::EndPress() {
  // Without a press this does nothing, so CM_EXIT and DialogChar can call it at any time.
  if (FPressedItem < 0) return;
  // Capture is given back for a mouse press only, and only while this control still holds it.
  if (!FKeyPressed && GetCaptureControl() == this) SetCaptureControl(nullptr);
  FPressedItem = -1;
  FKeyPressed = false;
  FPressedOverItem = -1;
  Invalidate();
}

void TNewCheckListBox::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  TCustomListBox::MouseDown(button, shift, x, y);
  int index = ItemAtPos({x, y}, true);
  if (button != mbLeft || !CanToggle(index)) return;
  if (!FWantTabs) ToggleByUser(index);
  else if (FPressedItem < 0) StartPress(index, false);
}

void TNewCheckListBox::MouseMove(TShiftState shift, int x, int y) {
  TCustomListBox::MouseMove(shift, x, y);
  if (FPressedItem < 0 || FKeyPressed) return;
  int over = ItemAtPos({x, y}, true);
  // Repaints just when the pointer crosses into another item, not on each movement.
  if (over == FPressedOverItem) return;
  FPressedOverItem = over;
  Invalidate();
}

void TNewCheckListBox::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  TCustomListBox::MouseUp(button, shift, x, y);
  if (button != mbLeft || FPressedItem < 0 || FKeyPressed) return;
  int pressed = FPressedItem;
  int over = ItemAtPos({x, y}, true);
  EndPress();
  // Releasing the button over another item, or outside the items, gives the press up without
  // toggling.
  if (over == pressed) ToggleByUser(pressed);
}

void TNewCheckListBox::KeyDown(WORD& key, TShiftState shift) {
  TCustomListBox::KeyDown(key, shift);
  if (key == VK_SPACE && !shift.Contains(ssAlt)) {
    int index = ItemIndex();
    if (!FWantTabs) {
      if (CanToggle(index)) ToggleByUser(index);
    } else if (FPressedItem < 0 && CanToggle(index)) {
      StartPress(index, true);
    }
  } else if (key != 0 && FKeyPressed) {
    // Another key pressed while Space is held cancels the press, and the later release of Space
    // then toggles nothing. A key of 0 was consumed by the inherited handling and does not count.
    EndPress();
  }
}

void TNewCheckListBox::KeyUp(WORD& key, TShiftState shift) {
  TCustomListBox::KeyUp(key, shift);
  if (key != VK_SPACE || !FKeyPressed) return;
  int pressed = FPressedItem;
  EndPress();
  ToggleByUser(pressed);
}

// Handles Tab and the arrows and returns true when the key is used up. It tries the next
// toggleable item, then a neighbouring control, and finally starts again from the other end of the
// list.
bool TNewCheckListBox::NavigationKey(WORD key) {
  bool tab = key == VK_TAB;
  if (!tab && !IsArrow(key)) return false;
  if (FPressedItem >= 0) {
    // A Space press is completed, a mouse press given up.
    int pressed = FPressedItem;
    bool byKey = FKeyPressed;
    EndPress();
    if (byKey) ToggleByUser(pressed);
  }
  Perform(WM_CHANGEUISTATE, MAKEWPARAM(UIS_CLEAR, UISF_HIDEFOCUS), 0);
  bool forward = tab ? !KeyboardShiftState().Contains(ssShift) : key == VK_RIGHT || key == VK_DOWN;
  // Tab passes over unchecked radio buttons, while arrows stop at them. With TabStop off, Tab does
  // not look for another item here but leaves the control.
  int next = tab && !TabStop() ? -1 : NextToggleable(ItemIndex(), forward, tab);
  if (next < 0) {
    TCustomForm* form = GetParentForm(*this);
    TWinControl* target = nullptr;
    // Tab searches the whole form, an arrow just the controls of the same parent.
    if (tab) target = form ? form->FindNextControl(this, forward, true, false) : nullptr;
    else target = Parent() ? Parent()->FindNextControl(this, forward, true, true) : nullptr;
    if (target && target != this) {
      target->SetFocus();
      return true;
    }
    if (tab && !TabStop()) return true;
    // No other control takes the focus, so the search wraps round: going forward from the last of
    // 5 items it starts at -1 and looks at item 0 first.
    next = NextToggleable(forward ? -1 : Count(), forward, tab);
    if (next < 0) return true;
  }
  SetItemIndex(next);
  // An arrow also chooses the radio button it arrives at; Tab merely selects the item.
  if (!tab && StateOf(next).ItemType == itRadio) ToggleByUser(next);
  return true;
}

void TNewCheckListBox::EnterByKeyboard() {
  // NOTE: the framework does not say which key moved the focus here, so an
  // arrow counts as Tab: Shift means backwards, unchecked radio buttons are skipped.
  bool backwards = KeyboardShiftState().Contains(ssShift);
  int index = NextToggleable(backwards ? Count() : -1, !backwards, true);
  if (index >= 0) SetItemIndex(index);
}

bool TNewCheckListBox::DialogChar(char character) {
  if (!CanFocus()) return false;
  int count = Count();
  for (int i = 0; i < count; ++i) {
    // The first match wins when several items share an accelerator; disabled items and group
    // headings are passed over.
    if (!CanToggle(i) || !IsAccel(character, Items().Strings(i))) continue;
    SetFocus();
    EndPress();
    SetItemIndex(i);
    ToggleByUser(i);
    return true;
  }
  return false;
}

bool TNewCheckListBox::MouseOutsideItems(const TMessage& message) {
  // During a mouse press everything goes through, or a release outside the items would never reach
  // MouseUp and the press would stay open.
  if (!FWantTabs || (FPressedItem >= 0 && !FKeyPressed)) return false;
  // The hit test expects screen coordinates, while these mouse messages carry client ones.
  TPoint screen = ClientToScreen(PointOf(message.LParam));
  return Perform(WM_NCHITTEST, 0, LParamOf(screen)) == HTNOITEM;
}

void TNewCheckListBox::WndProc(TMessage& message) {
  switch (message.Msg) {
    case CN_DRAWITEM: {
      TDrawItemStruct& draw = *reinterpret_cast<TDrawItemStruct*>(message.LParam);
      // Moves the left edge past the tree columns before the inherited handler runs, so DrawItem
      // receives the caption's area; it works back to the tree from there.
      if (const TItemState* state = FindState(static_cast<int>(draw.ItemID))) draw.RcItem.Left += Columns(*state) * ColumnWidth();
      // The WantTabs mode draws its own focus rectangle round the caption.
      if (FWantTabs || (UIState() & UISF_HIDEFOCUS)) draw.ItemState &= ~ODS_FOCUS;
      break;
    }
    case CM_FONTCHANGED:
      // The inherited handler runs first, so that measuring happens after it has dealt with the
      // new font.
      TCustomListBox::WndProc(message);
      MeasureAllItems();
      return;
    case CM_DIALOGCHAR:
      if (FWantTabs && DialogChar(static_cast<char>(message.WParam))) {
        message.Result = 1;
        return;
      }
      break;
    case CM_ENTER:
      if (FWantTabs && LastInputFromKeyboard()) EnterByKeyboard();
      break;
    case CM_EXIT:
      // The release of Space would go to another control, so an open press is dropped without
      // toggling. EndPress repaints only if there was one, hence the separate Invalidate for the
      // focus frame.
      EndPress();
      Invalidate();
      break;
    case CM_FOCUSCHANGED:
      Invalidate();
      break;
    case CM_WANTSPECIALKEY:
      if (FWantTabs && message.WParam == VK_TAB) {
        // Claims Tab for the control, so that it arrives as WM_KEYDOWN and NavigationKey decides
        // where it leads.
        message.Result = 1;
        return;
      }
      break;
    case CM_HINTSHOW:
      HintShow(*reinterpret_cast<THintInfo*>(message.LParam), message);
      return;
    case WM_GETDLGCODE:
      TCustomListBox::WndProc(message);
      // Letters are accelerators of the items, not a search in the list.
      if (FWantTabs) message.Result &= ~DLGC_WANTCHARS;
      return;
    case WM_KEYDOWN:
      if (FWantTabs && NavigationKey(static_cast<WORD>(message.WParam))) {
        message.Result = 1;
        return;
      }
      break;
    case WM_NCHITTEST:
      message.Result = FWantTabs && !CanToggle(ItemAtPos(ScreenToClient(PointOf(message.LParam)), true)) ? HTNOITEM
                                                                                                     : HTCLIENT;
      return;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_MOUSEMOVE:
      // Dropped before the list box sees it, so a click on a heading or a disabled item does not
      // move the selection.
      if (MouseOutsideItems(message)) return;
      break;
    default:
      break;
  }
  TCustomListBox::WndProc(message);
}

}  // namespace controls
