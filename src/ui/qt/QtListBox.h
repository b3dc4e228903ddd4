// The "LISTBOX" peer: a scroll area whose items the model lays out, draws
// (CN_DRAWITEM: its own look for standard lists, OnDrawItem for owner-drawn
// ones, OnMeasureItem for variable heights) and selects. The widget paints
// the items from the model's TopIndex through a TCanvas over QPainter and
// tells the model when the user scrolls; clicks and keys go to the model.
#pragma once

#include "ui/ListBox.h"
#include "ui/qt/QtControlPeer.h"

namespace ui {

class QtListBoxPeer : public QtWinControlPeer {
 public:
  explicit QtListBoxPeer(TCustomListBox& listBox);
  ~QtListBoxPeer() override;

  void ScrolledByUser(int topIndex);

 protected:
  void Apply(unsigned what) override;
  bool MouseIsNative() const override { return false; }

 private:
  TCustomListBox& ListBox() const { return static_cast<TCustomListBox&>(Control()); }
  void ApplyScrollRange();
};

}  // namespace ui
