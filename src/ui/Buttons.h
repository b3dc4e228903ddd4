// The button controls of the "BUTTON" window class: TButton (default and
// cancel buttons, a modal result for its form), TCheckBox (two or three
// states) and TRadioButton (one checked per parent). As in the framework the
// Parts are written against, setting Checked by code fires OnClick too.
#pragma once

#include "ui/Control.h"
#include "ui/Forms.h"

namespace ui {

class TButtonControl : public TWinControl {
  UI_CLASS(TButtonControl)
 public:
  TButtonControl();
  // A user's click (mouse or Space): what the button does, then OnClick.
  virtual void ClickByUser() { Click(); }
  void WndProc(TMessage& message) override;

 protected:
  // Space pressed on the focused button: released, it clicks.
  bool FSpacePressed = false;
  bool FClicksDisabled = false;
  void KeyDown(WORD& key, TShiftState shift) override;
  void KeyUp(WORD& key, TShiftState shift) override;
};

class TButton : public TButtonControl {
  UI_CLASS(TButton)
 public:
  TButton();

  bool Default() const { return FDefault; }
  void SetDefault(bool value);
  bool Cancel() const { return FCancel; }
  void SetCancel(bool value);
  TModalResult ModalResult() const { return FModalResult; }
  void SetModalResult(TModalResult result) { FModalResult = result; }
  // Drawn as the button Enter presses: the focused button, or the default
  // one while no other button has the focus.
  bool Active() const { return FActive; }

  // Sets the form's ModalResult, then OnClick.
  void Click() override;
  void WndProc(TMessage& message) override;

 protected:
  void CreateParams(TCreateParams& params) override;

 private:
  bool FDefault = false;
  bool FCancel = false;
  bool FActive = false;
  TModalResult FModalResult = mrNone;
};

enum TCheckBoxState { cbUnchecked, cbChecked, cbGrayed };

class TCustomCheckBox : public TButtonControl {
  UI_CLASS(TCustomCheckBox)
 public:
  TCustomCheckBox();

  TCheckBoxState State() const { return FState; }
  void SetState(TCheckBoxState state);
  bool Checked() const { return FState == cbChecked; }
  void SetChecked(bool checked) { SetState(checked ? cbChecked : cbUnchecked); }
  bool AllowGrayed() const { return FAllowGrayed; }
  void SetAllowGrayed(bool allow) { FAllowGrayed = allow; }
  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment alignment);

  // Unchecked -> grayed (when allowed) or checked; checked -> unchecked; grayed -> checked.
  virtual void Toggle();
  void ClickByUser() override { Toggle(); }
  void WndProc(TMessage& message) override;

 protected:
  void CreateParams(TCreateParams& params) override;

 private:
  TCheckBoxState FState = cbUnchecked;
  bool FAllowGrayed = false;
  TAlignment FAlignment = taRightJustify;
};

class TCheckBox : public TCustomCheckBox {
  UI_CLASS(TCheckBox)
};

class TRadioButton : public TButtonControl {
  UI_CLASS(TRadioButton)
 public:
  TRadioButton();

  bool Checked() const { return FChecked; }
  // Checking unchecks the other radio buttons of the same parent. A checked
  // radio button is the tab stop of its group.
  void SetChecked(bool checked);
  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment alignment);

  void ClickByUser() override { SetChecked(true); }
  void WndProc(TMessage& message) override;

 protected:
  void CreateParams(TCreateParams& params) override;
  void DoEnter() override;

 private:
  bool FChecked = false;
  TAlignment FAlignment = taRightJustify;
};

}  // namespace ui
