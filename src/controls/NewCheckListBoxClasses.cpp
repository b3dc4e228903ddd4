// The check list box's registry entry: the properties it publishes itself
// and the item members scripts reach (AddCheckBox, Checked[i], ...).
#include "controls/NewCheckListBox.h"
#include "ui/EnumNames.h"

namespace controls {

using namespace ui;

// Describes the check list box at run time, on top of the entry of TCustomListBox. The builder
// takes getter and setter pairs, an event, three methods and the indexed item properties, each
// under a text name, and Build turns them into a ClassInfo. The name lists in braces belong to the
// parameters of the method or event before them, so a changed signature needs its list changed as
// well.
const ClassInfo& TNewCheckListBox::StaticClass() {
  // The static is built during the first call and C++ lets a single thread do it; later calls
  // return the same object, so the reference stays valid until the program ends.
  static const ClassInfo info =
      ClassBuilder<TNewCheckListBox, TCustomListBox>()
          .Property("AllowGrayed", &TNewCheckListBox::AllowGrayed, &TNewCheckListBox::SetAllowGrayed)
          .Property("Flat", &TNewCheckListBox::Flat, &TNewCheckListBox::SetFlat)
          .Property("MinItemHeight", &TNewCheckListBox::MinItemHeight, &TNewCheckListBox::SetMinItemHeight)
          .Property("Offset", &TNewCheckListBox::Offset, &TNewCheckListBox::SetOffset)
          .Property("ShowLines", &TNewCheckListBox::ShowLines, &TNewCheckListBox::SetShowLines)
          .Property("WantTabs", &TNewCheckListBox::WantTabs, &TNewCheckListBox::SetWantTabs)
          .Event("OnClickCheck", &TNewCheckListBox::OnClickCheck, "TNotifyEvent", {"Sender"})
          .Method("AddCheckBox", &TNewCheckListBox::AddCheckBox,
                  {"ACaption", "ASubItem", "ALevel", "AChecked", "AEnabled", "AHasOwnContent", "AObject"})
          .Method("AddGroup", &TNewCheckListBox::AddGroup, {"ACaption", "ASubItem", "ALevel", "AObject"})
          .Method("AddRadioButton", &TNewCheckListBox::AddRadioButton,
                  {"ACaption", "ASubItem", "ALevel", "ARadioGroup", "AChecked", "AEnabled", "AObject"})
          .IndexedProperty("Checked", &TNewCheckListBox::Checked, &TNewCheckListBox::SetChecked)
          .IndexedProperty("State", &TNewCheckListBox::State, &TNewCheckListBox::SetState)
          .IndexedProperty("ItemEnabled", &TNewCheckListBox::ItemEnabled, &TNewCheckListBox::SetItemEnabled)
          .IndexedProperty("ItemObject", &TNewCheckListBox::ItemObject, &TNewCheckListBox::SetItemObject)
          .IndexedProperty("ItemSubItem", &TNewCheckListBox::ItemSubItem, &TNewCheckListBox::SetItemSubItem)
          .Build();
  return info;
}

}  // namespace controls
