// Keyboard and mouse input delivered to the model.
#include "ui/Input.h"

#include "ui/Forms.h"
#include "ui/VirtualKeys.h"

namespace ui {

namespace {

// Turns key, character and mouse input into messages performed on a control or its parent form.
// The Deliver functions run inside Guarded, update the shared state below before they call a
// handler, then choose the receiver: keys may be offered to the form first, while mouse input is
// redirected by MouseTarget. The shift state outlives the delivery, so code that runs later still
// reads the keys of the last input that set it.
TShiftState CurrentShift;
bool LastKeyboard = false;
// Not owned. MouseTarget dereferences it, so it has to be reset through SetCaptureControl before
// the control goes away.
TControl* Capture = nullptr;

TShiftState KeysOnly(TShiftState shift) { return shift * TShiftState{ssShift, ssAlt, ssCtrl}; }

// The dialog keys need the control's consent: Tab, arrows, Enter and Esc go to
// the form unless the control asks for them.
LRESULT KeyMask(WORD key) {
  // Zero means the key is no dialog key and goes to the control without asking the form.
  switch (key) {
    case VK_TAB: return DLGC_WANTTAB;
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN: return DLGC_WANTARROWS;
    case VK_RETURN:
    case VK_ESCAPE: return DLGC_WANTALLKEYS;
    default: return 0;
  }
}

// The button's bit is set for a press and left out for a release: Shift with the left button gives
// MK_SHIFT | MK_LBUTTON (5) going down and MK_SHIFT (4) going up.
WPARAM MouseKeys(TMouseButton button, TShiftState shift, bool down) {
  WPARAM keys = 0;
  if (shift.Contains(ssShift)) keys |= MK_SHIFT;
  if (shift.Contains(ssCtrl)) keys |= MK_CONTROL;
  if (down) keys |= button == mbLeft ? MK_LBUTTON : button == mbRight ? MK_RBUTTON : MK_MBUTTON;
  return keys;
}

// The control that gets the mouse message, and the point in its coordinates.
TControl& MouseTarget(TControl& control, int& x, int& y) {
  // The two controls may have different parents, so the point is converted by way of screen
  // coordinates.
  if (Capture && Capture != &control) {
    TPoint screen = control.ClientToScreen({x, y});
    TPoint local = Capture->ScreenToClient(screen);
    x = local.X;
    y = local.Y;
    return *Capture;
  }
  if (TWinControl* windowed = dynamic_cast<TWinControl*>(&control)) {
    TControl* child = windowed->ControlAtPos({x, y}, true);
    // Windowed children are left out because they receive input of their own. For a graphic child
    // at Left 10, x 25 becomes 15.
    if (child && !dynamic_cast<TWinControl*>(child)) {
      x -= child->Left();
      y -= child->Top();
      return *child;
    }
  }
  return control;
}

}  // namespace

TShiftState KeyboardShiftState() { return CurrentShift; }
bool LastInputFromKeyboard() { return LastKeyboard; }
void SetCaptureControl(TControl* control) { Capture = control; }
TControl* GetCaptureControl() { return Capture; }

bool DeliverKeyDown(TWinControl& focused, WORD key, TShiftState shift) {
  bool consumed = false;
  Guarded([&] {
    CurrentShift = KeysOnly(shift);
    LastKeyboard = true;
    TCustomForm* form = GetParentForm(focused);
    // With Alt the form is offered any key first, then the control gets WM_SYSKEYDOWN; a nonzero
    // result there also stops Alt+F4 from closing the form.
    if (shift.Contains(ssAlt) || key == VK_MENU) {
      if (form && form->Perform(CM_DIALOGKEY, key, 0) != 0) {
        consumed = true;
        return;
      }
      if (focused.Perform(WM_SYSKEYDOWN, key, 0) != 0) return;
      if (key == VK_F4 && form) {
        form->Perform(WM_SYSCOMMAND, SC_CLOSE, 0);
        consumed = true;
      }
      return;
    }
    LRESULT mask = KeyMask(key);
    // The form gets the key only after the control has declined twice. A control answering
    // DLGC_WANTARROWS thus keeps Down but still gives up Tab. If the form returns 0, the key falls
    // through to WM_KEYDOWN.
    if (mask != 0 && focused.Perform(CM_WANTSPECIALKEY, key, 0) == 0 && (focused.Perform(WM_GETDLGCODE) & mask) == 0 &&
        form && form->Perform(CM_DIALOGKEY, key, 0) != 0) {
      consumed = true;
      return;
    }
    focused.Perform(WM_KEYDOWN, key, 0);
  });
  return consumed;
}

void DeliverKeyUp(TWinControl& focused, WORD key, TShiftState shift) {
  Guarded([&] {
    CurrentShift = KeysOnly(shift);
    LastKeyboard = true;
    focused.Perform(shift.Contains(ssAlt) ? WM_SYSKEYUP : WM_KEYUP, key, 0);
  });
}

void DeliverChar(TWinControl& focused, char character, bool alt) {
  Guarded([&] {
    LastKeyboard = true;
    TCustomForm* form = GetParentForm(focused);
    // Without the unsigned step a character above 127 would be sign-extended; 0xE9 has to arrive
    // as 233.
    WPARAM code = static_cast<unsigned char>(character);
    if (alt) {
      if (form) form->Perform(CM_DIALOGCHAR, code, 0);
      return;
    }
    if (focused.Perform(WM_CHAR, code, 0) != 0) return;
    // A character the control has no use for may be an accelerator.
    if (static_cast<unsigned char>(character) > ' ' && (focused.Perform(WM_GETDLGCODE) & DLGC_WANTCHARS) == 0 && form)
      form->Perform(CM_DIALOGCHAR, code, 0);
  });
}

void DeliverMouseDown(TControl& control, TMouseButton button, TShiftState shift, int x, int y) {
  Guarded([&] {
    LastKeyboard = false;
    CurrentShift = KeysOnly(shift);
    TControl& target = MouseTarget(control, x, y);
    if (!target.Enabled()) return;
    // Set before the message is performed, so a handler that changes the capture has the last
    // word.
    if (button == mbLeft) Capture = &target;
    UINT msg = button == mbLeft ? WM_LBUTTONDOWN : button == mbRight ? WM_RBUTTONDOWN : WM_MBUTTONDOWN;
    target.Perform(msg, MouseKeys(button, shift, true), MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y)));
  });
}

// LastKeyboard stays as it was: merely moving the mouse does not count as switching away from the
// keyboard.
void DeliverMouseMove(TControl& control, TShiftState shift, int x, int y) {
  Guarded([&] {
    CurrentShift = KeysOnly(shift);
    TControl& target = MouseTarget(control, x, y);
    if (!target.Enabled()) return;
    target.Perform(WM_MOUSEMOVE, MouseKeys(mbLeft, shift, false), MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y)));
  });
}

void DeliverMouseUp(TControl& control, TMouseButton button, TShiftState shift, int x, int y) {
  Guarded([&] {
    LastKeyboard = false;
    CurrentShift = KeysOnly(shift);
    TControl& target = MouseTarget(control, x, y);
    // Cleared after MouseTarget, which still needs it to find the control that was pressed, and
    // before the Enabled test, so a control disabled meanwhile does not keep the mouse.
    if (button == mbLeft) Capture = nullptr;
    if (!target.Enabled()) return;
    UINT msg = button == mbLeft ? WM_LBUTTONUP : button == mbRight ? WM_RBUTTONUP : WM_MBUTTONUP;
    target.Perform(msg, MouseKeys(button, shift, false), MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y)));
  });
}

void DeliverDoubleClick(TControl& control, TMouseButton button, TShiftState shift, int x, int y) {
  Guarded([&] {
    LastKeyboard = false;
    CurrentShift = KeysOnly(shift);
    // MouseTarget rewrites x and y for its target, but DeliverMouseUp maps the point again and
    // needs it relative to control.
    int upX = x;
    int upY = y;
    TControl& target = MouseTarget(control, x, y);
    if (!target.Enabled()) return;
    if (button == mbLeft) target.Perform(WM_LBUTTONDBLCLK, MouseKeys(button, shift, true), MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y)));
    DeliverMouseUp(control, button, shift, upX, upY);
  });
}

}  // namespace ui
