// TButton, TCheckBox and TRadioButton.
#include "ui/Buttons.h"

#include "ui/Input.h"
#include "ui/VirtualKeys.h"
#include "ui/WindowStyles.h"

namespace ui {

// Turns mouse, space bar, accelerator and dialog keys into clicks and state changes for push
// buttons, check boxes and radio buttons. The shared base handles the mouse release and the space
// bar, and the derived window procedures pass on to it what they do not take themselves. State
// setters return early on an unchanged value, store the new one, then tell the peer. Checking a
// radio button or changing a check box also calls Click, from code as well as from the user,
// unless FClicksDisabled is set.
TButtonControl::TButtonControl() {
  SetTabStop(true);
  FClickEvents = false;
  FFocusOnClick = true;
}

void TButtonControl::WndProc(TMessage& message) {
  switch (message.Msg) {
    case WM_LBUTTONUP: {
      // Each half is a signed 16-bit number: 0xFFFB means x is -5, a release left of the control,
      // which is then no click.
      int x = static_cast<std::int16_t>(LOWORD(static_cast<std::uintptr_t>(message.LParam)));
      int y = static_cast<std::int16_t>(HIWORD(static_cast<std::uintptr_t>(message.LParam)));
      bool clicked = FMouseClicked && PtInRect(ClientRect(), {x, y});
      // Cleared before ClickByUser, whose handlers may run other code for long, so one press
      // cannot count twice.
      FMouseClicked = false;
      if (clicked) ClickByUser();
      TWinControl::WndProc(message);
      return;
    }
    case BM_CLICK:
      ClickByUser();
      return;
    case WM_GETDLGCODE:
      message.Result = DLGC_BUTTON;
      return;
    case CM_EXIT:
      // If focus leaves while space is held down, the later release must not click.
      FSpacePressed = false;
      TWinControl::WndProc(message);
      return;
    default:
      TWinControl::WndProc(message);
  }
}

void TButtonControl::KeyDown(WORD& key, TShiftState shift) {
  TWinControl::KeyDown(key, shift);
  // The key is passed by reference, so it is tested after the base call, which may have changed
  // it.
  if (key == VK_SPACE) FSpacePressed = true;
}

void TButtonControl::KeyUp(WORD& key, TShiftState shift) {
  TWinControl::KeyUp(key, shift);
  if (key == VK_SPACE && FSpacePressed) {
    FSpacePressed = false;
    ClickByUser();
  }
}

TButton::TButton() { SetBounds(0, 0, 75, 25); }

void TButton::SetDefault(bool value) {
  if (value == FDefault) return;
  FDefault = value;
  TCustomForm* form = GetParentForm(*this);
  TWinControl* focused = form ? form->ActiveControl() : nullptr;
  // A focused button is the active one whatever its Default setting; FDefault counts only while
  // the focus is on something other than a TButton, or nowhere.
  FActive = dynamic_cast<TButton*>(focused) ? focused == this : FDefault;
  PeerChanged(PeerDefault);
}

void TButton::SetCancel(bool value) {
  if (value == FCancel) return;
  FCancel = value;
  PeerChanged(PeerDefault);
}

void TButton::Click() {
  // Set before the base Click, so code run from there sees the modal result and can still change
  // it.
  if (TCustomForm* form = GetParentForm(*this); form && FModalResult != mrNone) form->SetModalResult(FModalResult);
  TButtonControl::Click();
}

void TButton::CreateParams(TCreateParams& params) {
  TButtonControl::CreateParams(params);
  params.WinClassName = "BUTTON";
  params.Style |= FActive ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
}

void TButton::WndProc(TMessage& message) {
  switch (message.Msg) {
    case CM_FOCUSCHANGED: {
      TWinControl* sender = reinterpret_cast<TWinControl*>(message.LParam);
      // When focus moves from this button to an edit field, the cast gives null and the button
      // falls back to FDefault; when it moves to another button, this one becomes inactive.
      bool active = dynamic_cast<TButton*>(sender) ? sender == this : FDefault;
      if (active != FActive) {
        FActive = active;
        PeerChanged(PeerDefault);
      }
      return;
    }
    case CM_DIALOGKEY:
      // Return goes by FActive, not FDefault, so it presses the focused button even when another
      // is the default. Any shift key held down rules both keys out.
      if (((message.WParam == VK_RETURN && FActive) || (message.WParam == VK_ESCAPE && FCancel)) &&
          KeyboardShiftState().Empty() && CanFocus()) {
        Click();
        message.Result = 1;
      }
      return;
    case CM_DIALOGCHAR:
      if (IsAccel(static_cast<char>(message.WParam), Caption()) && CanFocus()) {
        Click();
        message.Result = 1;
      }
      return;
    case WM_GETDLGCODE:
      message.Result = DLGC_BUTTON | (FActive ? DLGC_DEFPUSHBUTTON : DLGC_UNDEFPUSHBUTTON);
      return;
    default:
      TButtonControl::WndProc(message);
  }
}

TCustomCheckBox::TCustomCheckBox() { SetBounds(0, 0, 97, 17); }

void TCustomCheckBox::SetState(TCheckBoxState state) {
  if (state == FState) return;
  FState = state;
  PeerChanged(PeerChecked);
  Invalidate();
  // Comes last, so a click handler reads the new state; setting the same state again from there
  // ends at the first test.
  if (!FClicksDisabled) Click();
}

void TCustomCheckBox::SetAlignment(TAlignment alignment) {
  if (alignment == FAlignment) return;
  FAlignment = alignment;
  PeerChanged(PeerAlignment);
}

void TCustomCheckBox::Toggle() {
  // With grayed allowed the cycle is unchecked, grayed, checked, unchecked; without it, unchecked
  // and checked alternate.
  switch (FState) {
    case cbUnchecked: SetState(FAllowGrayed ? cbGrayed : cbChecked); break;
    case cbChecked: SetState(cbUnchecked); break;
    case cbGrayed: SetState(cbChecked); break;
  }
}

void TCustomCheckBox::CreateParams(TCreateParams& params) {
  TButtonControl::CreateParams(params);
  params.WinClassName = "BUTTON";
  // Not the automatic style: the state changes through SetState, not by the native button itself.
  params.Style |= BS_3STATE;
  if (FAlignment == taLeftJustify) params.Style |= BS_LEFTTEXT;
}

void TCustomCheckBox::WndProc(TMessage& message) {
  switch (message.Msg) {
    case CM_DIALOGCHAR:
      if (IsAccel(static_cast<char>(message.WParam), Caption()) && CanFocus()) {
        SetFocus();
        // Focus handlers may have sent the focus elsewhere; the box then stays as it is.
        if (Focused()) Toggle();
        message.Result = 1;
      }
      return;
    case BM_GETCHECK:
      // The enum's own number is the answer, so TCheckBoxState has to keep matching the BST_
      // values.
      message.Result = static_cast<LRESULT>(FState);
      return;
    case BM_SETCHECK:
      SetState(message.WParam == BST_CHECKED ? cbChecked : message.WParam == BST_INDETERMINATE ? cbGrayed : cbUnchecked);
      return;
    default:
      TButtonControl::WndProc(message);
  }
}

TRadioButton::TRadioButton() {
  SetBounds(0, 0, 113, 17);
  // Only the checked button of a group is a tab stop.
  SetTabStop(false);
}

void TRadioButton::SetChecked(bool checked) {
  if (checked == FChecked) return;
  FChecked = checked;
  SetTabStop(checked);
  PeerChanged(PeerChecked);
  Invalidate();
  // Unchecking stops here, without a click. This also keeps the loop below from recursing further,
  // as it only unchecks.
  if (!checked) return;
  // A group is the radio buttons directly on one parent. They are cleared before Click, so its
  // handler finds just this one checked.
  if (TWinControl* parent = Parent())
    for (int i = 0; i < parent->ControlCount(); ++i)
      if (TRadioButton* sibling = dynamic_cast<TRadioButton*>(&parent->Controls(i)); sibling && sibling != this)
        sibling->SetChecked(false);
  if (!FClicksDisabled) Click();
}

void TRadioButton::SetAlignment(TAlignment alignment) {
  if (alignment == FAlignment) return;
  FAlignment = alignment;
  PeerChanged(PeerAlignment);
}

void TRadioButton::CreateParams(TCreateParams& params) {
  TButtonControl::CreateParams(params);
  params.WinClassName = "BUTTON";
  params.Style |= BS_RADIOBUTTON;
  if (FAlignment == taLeftJustify) params.Style |= BS_LEFTTEXT;
}

void TRadioButton::DoEnter() {
  TButtonControl::DoEnter();
  // As the dialog manager does: a radio button reached without the mouse gets checked.
  if (!FChecked && GetCaptureControl() != this) SetChecked(true);
}

void TRadioButton::WndProc(TMessage& message) {
  switch (message.Msg) {
    case CM_DIALOGCHAR:
      if (IsAccel(static_cast<char>(message.WParam), Caption()) && CanFocus()) {
        // No SetChecked needed here: DoEnter checks the button when the focus arrives without the
        // mouse.
        SetFocus();
        message.Result = 1;
      }
      return;
    case WM_GETDLGCODE:
      message.Result = DLGC_BUTTON | DLGC_RADIOBUTTON;
      return;
    case BM_GETCHECK:
      message.Result = FChecked ? BST_CHECKED : BST_UNCHECKED;
      return;
    case BM_SETCHECK:
      // A radio button has no third state, so any other value, BST_INDETERMINATE included,
      // unchecks it.
      SetChecked(message.WParam == BST_CHECKED);
      return;
    default:
      TButtonControl::WndProc(message);
  }
}

}  // namespace ui
