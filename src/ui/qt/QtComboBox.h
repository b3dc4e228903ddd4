// The "COMBOBOX" peer: a QComboBox (editable for csDropDown and csSimple).
// Items, choice and text are the model's; the keys go to the model, which
// chooses and types. Qt's own list is used for choosing with the mouse: the
// choice goes to the model as SelectByUser, opening and closing the list as
// DroppedDown. Owner-drawn styles paint their items through the model's
// OnDrawItem, in the box and in the list.
#pragma once

#include "ui/ComboBox.h"
#include "ui/qt/QtControlPeer.h"

namespace ui {

class QtComboBoxPeer : public QtWinControlPeer {
 public:
  explicit QtComboBoxPeer(TCustomComboBox& comboBox);
  ~QtComboBoxPeer() override;

  // The widget's list opens or closes by the user's hand.
  void DropDownByUser(bool dropped);
  void ChosenByUser(int index);

 protected:
  void Apply(unsigned what) override;
  QPalette::ColorRole BackgroundRole() const override { return QPalette::Base; }

 private:
  TCustomComboBox& ComboBox() const { return static_cast<TCustomComboBox&>(Control()); }
  void ApplyItems();
};

}  // namespace ui
