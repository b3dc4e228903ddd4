// The "BUTTON" peers: TButton as a QPushButton (drawn as the default button
// while the model's button is the active one), TCheckBox and TRadioButton as
// a QCheckBox and a QRadioButton that never change their own state. The
// mouse and the keys go to the model, which clicks, toggles and checks (and
// unchecks the other radio buttons of the parent); the widget shows it.
#pragma once

#include "ui/Buttons.h"
#include "ui/qt/QtControlPeer.h"

class QAbstractButton;

namespace ui {

class QtButtonPeer : public QtWinControlPeer {
 public:
  explicit QtButtonPeer(TButton& button);

 protected:
  void Apply(unsigned what) override;
};

class QtCheckBoxPeer : public QtWinControlPeer {
 public:
  explicit QtCheckBoxPeer(TCustomCheckBox& checkBox);

 protected:
  void Apply(unsigned what) override;
};

class QtRadioButtonPeer : public QtWinControlPeer {
 public:
  explicit QtRadioButtonPeer(TRadioButton& radioButton);

 protected:
  void Apply(unsigned what) override;
};

// Sets a button's caption with its "&" accelerator underlined (unless the
// control's keyboard cues hide accelerators, UISF_HIDEACCEL) but without the
// shortcut Qt would make of it: accelerators are the model's (CM_DIALOGCHAR).
void SetButtonCaption(QAbstractButton& button, const TWinControl& control);

}  // namespace ui
