// Registry entries of the standard controls.
#include "ui/EnumNames.h"
#include "ui/GraphicsClasses.h"
#include "ui/StdCtrls.h"

namespace ui {

// Describes the standard controls to the class registry, so that their properties, methods and
// events can be reached by name. Each StaticClass builds one ClassInfo on its first call and
// returns that same object from then on, which matters because classes are compared by address.
// The second ClassBuilder argument names the parent, and member look-ups climb from there, so an
// entry lists just what its own class adds. The TCustom classes carry the members, while the plain
// classes below them add none.
const ClassInfo& TCustomLabel::StaticClass() {
  static const ClassInfo info =
      ClassBuilder<TCustomLabel, TGraphicControl>()
          .Property("AutoSize", &TCustomLabel::AutoSize, &TCustomLabel::SetAutoSize)
          .Property("WordWrap", &TCustomLabel::WordWrap, &TCustomLabel::SetWordWrap)
          .Property("Alignment", &TCustomLabel::Alignment, &TCustomLabel::SetAlignment)
          .Property("Layout", &TCustomLabel::Layout, &TCustomLabel::SetLayout)
          .Property("ShowAccelChar", &TCustomLabel::ShowAccelChar, &TCustomLabel::SetShowAccelChar)
          .Property("Transparent", &TCustomLabel::Transparent, &TCustomLabel::SetTransparent)
          .Property("FocusControl", &TCustomLabel::FocusControl, &TCustomLabel::SetFocusControl)
          .Build();
  return info;
}

// Adds no entries: a look-up of Caption-like members such as WordWrap on a TLabel passes through
// the empty list and ends in TCustomLabel.
const ClassInfo& TLabel::StaticClass() {
  static const ClassInfo info = ClassBuilder<TLabel, TCustomLabel>().Build();
  return info;
}

// What is entered here also serves TEdit and the memo classes, which descend from this class. The
// cursor and selection members and Modified are entered as public rather than published
// properties.
const ClassInfo& TCustomEdit::StaticClass() {
  // Text is given the type name TCaption explicitly, while the other properties here pass no type
  // name.
  static const ClassInfo info =
      ClassBuilder<TCustomEdit, TWinControl>()
          .Property("MaxLength", &TCustomEdit::MaxLength, &TCustomEdit::SetMaxLength)
          .Property("PasswordChar", &TCustomEdit::PasswordChar, &TCustomEdit::SetPasswordChar)
          .Property("ReadOnly", &TCustomEdit::ReadOnly, &TCustomEdit::SetReadOnly)
          .Property("AutoSelect", &TCustomEdit::AutoSelect, &TCustomEdit::SetAutoSelect)
          .Property("BorderStyle", &TCustomEdit::BorderStyle, &TCustomEdit::SetBorderStyle)
          .Property("Text", &TCustomEdit::Text, &TCustomEdit::SetText, "TCaption")
          .PublicProperty("Modified", &TCustomEdit::Modified, &TCustomEdit::SetModified)
          .PublicProperty("SelStart", &TCustomEdit::SelStart, &TCustomEdit::SetSelStart)
          .PublicProperty("SelLength", &TCustomEdit::SelLength, &TCustomEdit::SetSelLength)
          .PublicProperty("SelText", &TCustomEdit::SelText, &TCustomEdit::SetSelText)
          .Method("SelectAll", &TCustomEdit::SelectAll)
          .Method("Clear", &TCustomEdit::Clear)
          .Event("OnChange", &TCustomEdit::OnChange, "TNotifyEvent", {"Sender"})
          .Build();
  return info;
}

// Needs its own ClassInfo even without members, because the name TEdit and the address compared by
// InheritsFrom belong to this object.
const ClassInfo& TEdit::StaticClass() {
  static const ClassInfo info = ClassBuilder<TEdit, TCustomEdit>().Build();
  return info;
}

// Builds on TCustomEdit, so ReadOnly, SelText or OnChange work on a memo without being repeated. A
// name entered here that the parent also had would hide the parent's entry.
const ClassInfo& TCustomMemo::StaticClass() {
  static const ClassInfo info = ClassBuilder<TCustomMemo, TCustomEdit>()
                                    .Property("Lines", &TCustomMemo::Lines, &TCustomMemo::SetLines)
                                    .Property("ScrollBars", &TCustomMemo::ScrollBars, &TCustomMemo::SetScrollBars)
                                    .Property("WordWrap", &TCustomMemo::WordWrap, &TCustomMemo::SetWordWrap)
                                    .Property("WantReturns", &TCustomMemo::WantReturns, &TCustomMemo::SetWantReturns)
                                    .Property("WantTabs", &TCustomMemo::WantTabs, &TCustomMemo::SetWantTabs)
                                    .Property("Alignment", &TCustomMemo::Alignment, &TCustomMemo::SetAlignment)
                                    .Build();
  return info;
}

// A look-up of MaxLength on a TMemo takes three steps: TMemo, TCustomMemo, then TCustomEdit, where
// it is found.
const ClassInfo& TMemo::StaticClass() {
  static const ClassInfo info = ClassBuilder<TMemo, TCustomMemo>().Build();
  return info;
}

// Descends from TWinControl and not from TCustomEdit, so MaxLength, Text, Clear and OnChange have
// to be entered again. A change to the edit's entries does not reach the combo box.
const ClassInfo& TCustomComboBox::StaticClass() {
  // Canvas is given a getter alone, which makes it read-only: SetProperty raises an error for it.
  // The names listed for an event give the order of the values a bound handler receives, so for
  // OnDrawItem args[1] is the Index.
  static const ClassInfo info =
      ClassBuilder<TCustomComboBox, TWinControl>()
          .Property("Items", &TCustomComboBox::Items, &TCustomComboBox::SetItems)
          .Property("Style", &TCustomComboBox::Style, &TCustomComboBox::SetStyle)
          .Property("Sorted", &TCustomComboBox::Sorted, &TCustomComboBox::SetSorted)
          .Property("DropDownCount", &TCustomComboBox::DropDownCount, &TCustomComboBox::SetDropDownCount)
          .Property("ItemHeight", &TCustomComboBox::ItemHeight, &TCustomComboBox::SetItemHeight)
          .Property("MaxLength", &TCustomComboBox::MaxLength, &TCustomComboBox::SetMaxLength)
          .Property("Text", &TCustomComboBox::Text, &TCustomComboBox::SetText, "TCaption")
          .PublicProperty("ItemIndex", &TCustomComboBox::ItemIndex, &TCustomComboBox::SetItemIndex)
          .PublicProperty("DroppedDown", &TCustomComboBox::DroppedDown, &TCustomComboBox::SetDroppedDown)
          .PublicProperty("Canvas", &TCustomComboBox::Canvas)
          .Method("Clear", &TCustomComboBox::Clear)
          .Event("OnChange", &TCustomComboBox::OnChange, "TNotifyEvent", {"Sender"})
          .Event("OnDropDown", &TCustomComboBox::OnDropDown, "TNotifyEvent", {"Sender"})
          .Event("OnDrawItem", &TCustomComboBox::OnDrawItem, "TDrawItemEvent", {"Control", "Index", "Rect", "State"})
          .Event("OnMeasureItem", &TCustomComboBox::OnMeasureItem, "TMeasureItemEvent", {"Control", "Index", "Height"})
          .Build();
  return info;
}

// Takes over the owner-draw events and all other members from TCustomComboBox through the parent
// link.
const ClassInfo& TComboBox::StaticClass() {
  static const ClassInfo info = ClassBuilder<TComboBox, TCustomComboBox>().Build();
  return info;
}

// Has no members but joins the button, check box and radio button under one parent, so
// InheritsFrom can recognise all three as button controls.
const ClassInfo& TButtonControl::StaticClass() {
  static const ClassInfo info = ClassBuilder<TButtonControl, TWinControl>().Build();
  return info;
}

// Click is entered as a method without parameters, so CallMethod can run it with an empty span;
// the name may be given in any case, such as click.
const ClassInfo& TButton::StaticClass() {
  static const ClassInfo info = ClassBuilder<TButton, TButtonControl>()
                                    .Property("Default", &TButton::Default, &TButton::SetDefault)
                                    .Property("Cancel", &TButton::Cancel, &TButton::SetCancel)
                                    .Property("ModalResult", &TButton::ModalResult, &TButton::SetModalResult,
                                              "TModalResult")
                                    .Method("Click", &TButton::Click)
                                    .Build();
  return info;
}

// State and Checked are separate entries with their own accessors. The registry does not link
// them, so any tie between the two has to be kept by the setters of the control.
const ClassInfo& TCustomCheckBox::StaticClass() {
  static const ClassInfo info = ClassBuilder<TCustomCheckBox, TButtonControl>()
                                    .Property("State", &TCustomCheckBox::State, &TCustomCheckBox::SetState)
                                    .Property("Checked", &TCustomCheckBox::Checked, &TCustomCheckBox::SetChecked)
                                    .Property("AllowGrayed", &TCustomCheckBox::AllowGrayed,
                                              &TCustomCheckBox::SetAllowGrayed)
                                    .Property("Alignment", &TCustomCheckBox::Alignment, &TCustomCheckBox::SetAlignment)
                                    .Build();
  return info;
}

// InheritsFrom holds for TCustomCheckBox and TButtonControl, but not for TRadioButton, which sits
// on another branch.
const ClassInfo& TCheckBox::StaticClass() {
  static const ClassInfo info = ClassBuilder<TCheckBox, TCustomCheckBox>().Build();
  return info;
}

// Checked and Alignment are entered here again because the parent is TButtonControl, not
// TCustomCheckBox. A property added to the check box is therefore unknown to the radio button, and
// AllowGrayed is one such case.
const ClassInfo& TRadioButton::StaticClass() {
  static const ClassInfo info = ClassBuilder<TRadioButton, TButtonControl>()
                                    .Property("Checked", &TRadioButton::Checked, &TRadioButton::SetChecked)
                                    .Property("Alignment", &TRadioButton::Alignment, &TRadioButton::SetAlignment)
                                    .Build();
  return info;
}

// Selected is the one indexed property here: GetProperty and SetProperty refuse it without an
// index, and refuse an index for the others. SelCount and Canvas have no setter and can only be
// read.
const ClassInfo& TCustomListBox::StaticClass() {
  // The argument names for ItemRect and the events follow the order of the parameters; keep both
  // in step when a signature changes.
  static const ClassInfo info =
      ClassBuilder<TCustomListBox, TWinControl>()
          .Property("Items", &TCustomListBox::Items, &TCustomListBox::SetItems)
          .Property("Style", &TCustomListBox::Style, &TCustomListBox::SetStyle)
          .Property("ItemHeight", &TCustomListBox::ItemHeight, &TCustomListBox::SetItemHeight)
          .Property("Sorted", &TCustomListBox::Sorted, &TCustomListBox::SetSorted)
          .Property("MultiSelect", &TCustomListBox::MultiSelect, &TCustomListBox::SetMultiSelect)
          .Property("ExtendedSelect", &TCustomListBox::ExtendedSelect, &TCustomListBox::SetExtendedSelect)
          .Property("IntegralHeight", &TCustomListBox::IntegralHeight, &TCustomListBox::SetIntegralHeight)
          .Property("Columns", &TCustomListBox::Columns, &TCustomListBox::SetColumns)
          .Property("BorderStyle", &TCustomListBox::BorderStyle, &TCustomListBox::SetBorderStyle)
          .PublicProperty("ItemIndex", &TCustomListBox::ItemIndex, &TCustomListBox::SetItemIndex)
          .PublicProperty("TopIndex", &TCustomListBox::TopIndex, &TCustomListBox::SetTopIndex)
          .PublicProperty("SelCount", &TCustomListBox::SelCount)
          .PublicProperty("Canvas", &TCustomListBox::Canvas)
          .IndexedProperty("Selected", &TCustomListBox::Selected, &TCustomListBox::SetSelected)
          .Method("Clear", &TCustomListBox::Clear)
          .Method("ItemRect", &TCustomListBox::ItemRect, {"Index"})
          .Event("OnDrawItem", &TCustomListBox::OnDrawItem, "TDrawItemEvent", {"Control", "Index", "Rect", "State"})
          .Event("OnMeasureItem", &TCustomListBox::OnMeasureItem, "TMeasureItemEvent", {"Control", "Index", "Height"})
          .Build();
  return info;
}

// Also without members of its own; ItemIndex, Selected and the events are found one step up.
const ClassInfo& TListBox::StaticClass() {
  static const ClassInfo info = ClassBuilder<TListBox, TCustomListBox>().Build();
  return info;
}

}  // namespace ui
