// Push buttons, check boxes and radio buttons.
#include "ui/qt/QtButtons.h"

#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>

#include "ui/qt/QtText.h"

namespace ui {

namespace {

// The state is the model's: a click toggles nothing by itself.
class ModelCheckBox : public QCheckBox {
 public:
  using QCheckBox::QCheckBox;

 protected:
  // Qt calls this on a click to move to the next state. Left empty, the box changes only when
  // Apply copies the model's state after PeerChecked.
  void nextCheckState() override {}
};

class ModelRadioButton : public QRadioButton {
 public:
  using QRadioButton::QRadioButton;

 protected:
  // As with the check box, a click leaves the mark alone until Apply calls setChecked.
  void nextCheckState() override {}
};

// Qt draws the mark at the leading edge, so a right-to-left layout puts it to the right of the
// text.
Qt::LayoutDirection TextSide(TAlignment alignment) {
  // taLeftJustify puts the text left of the box (BS_LEFTTEXT).
  return alignment == taLeftJustify ? Qt::RightToLeft : Qt::LeftToRight;
}

}  // namespace

// Shows the caption with or without its accelerator mark, depending on the control's UI state.
void SetButtonCaption(QAbstractButton& button, const TWinControl& control) {
  QString text;
  if (control.UIState() & UISF_HIDEACCEL)
    text = QStringFromAnsi(StripHotkey(control.Caption())).replace('&', QStringLiteral("&&"));
  else
    text = QStringFromAnsi(control.Caption());
  if (text == button.text()) return;
  button.setText(text);
  // Must follow setText, which makes a shortcut from the "&" mnemonic. Without clearing it, Qt
  // would act on Alt+letter itself, beside the model's own key handling.
  button.setShortcut(QKeySequence());
}

QtButtonPeer::QtButtonPeer(TButton& button)
    : QtWinControlPeer(button, new QPushButton(QtParentWidgetFor(button))) {
  auto* push = static_cast<QPushButton*>(Widget());
  // An auto-default button becomes the default when it gets the focus; here Active() decides that,
  // through PeerDefault.
  push->setAutoDefault(false);
}

void QtButtonPeer::Apply(unsigned what) {
  auto& push = static_cast<QPushButton&>(*Widget());
  auto& button = static_cast<TButton&>(Control());
  switch (what) {
    // The displayed caption depends on both the text and the UI state, so either change rebuilds
    // it.
    case PeerText:
    case PeerUIState: SetButtonCaption(push, button); break;
    case PeerDefault: push.setDefault(button.Active()); break;
    case PeerColor: break;  // buttons keep the system's face
    default: QtWinControlPeer::Apply(what);
  }
}

QtCheckBoxPeer::QtCheckBoxPeer(TCustomCheckBox& checkBox)
    : QtWinControlPeer(checkBox, new ModelCheckBox(QtParentWidgetFor(checkBox))) {
  // The control's colour fills the window role; Qt's buttons fill with the face colour.
  Widget()->setBackgroundRole(QPalette::Window);
}

void QtCheckBoxPeer::Apply(unsigned what) {
  auto& box = static_cast<QCheckBox&>(*Widget());
  auto& checkBox = static_cast<TCustomCheckBox&>(Control());
  switch (what) {
    case PeerText:
    case PeerUIState: SetButtonCaption(box, checkBox); break;
    case PeerChecked:
      // A grayed state needs the third state even when AllowGrayed is off, so tristate is set
      // before the check state.
      box.setTristate(checkBox.AllowGrayed() || checkBox.State() == cbGrayed);
      box.setCheckState(checkBox.State() == cbChecked  ? Qt::Checked
                        : checkBox.State() == cbGrayed ? Qt::PartiallyChecked
                                                       : Qt::Unchecked);
      break;
    case PeerAlignment: box.setLayoutDirection(TextSide(checkBox.Alignment())); break;
    default: QtWinControlPeer::Apply(what);
  }
}

QtRadioButtonPeer::QtRadioButtonPeer(TRadioButton& radioButton)
    : QtWinControlPeer(radioButton, new ModelRadioButton(QtParentWidgetFor(radioButton))) {
  auto* radio = static_cast<QRadioButton*>(Widget());
  // Groups are the model's (the radio buttons of one parent).
  radio->setAutoExclusive(false);
  radio->setBackgroundRole(QPalette::Window);
}

void QtRadioButtonPeer::Apply(unsigned what) {
  auto& radio = static_cast<QRadioButton&>(*Widget());
  auto& radioButton = static_cast<TRadioButton&>(Control());
  switch (what) {
    case PeerText:
    case PeerUIState: SetButtonCaption(radio, radioButton); break;
    // Clearing works because auto-exclusive is off: Qt refuses to uncheck the checked button of an
    // exclusive group.
    case PeerChecked: radio.setChecked(radioButton.Checked()); break;
    case PeerAlignment: radio.setLayoutDirection(TextSide(radioButton.Alignment())); break;
    // Changes without a case here, such as bounds or font, go to the base peer.
    default: QtWinControlPeer::Apply(what);
  }
}

}  // namespace ui
