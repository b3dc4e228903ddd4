// Registry entries of TControl, TWinControl, TGraphicControl and TCustomControl.
#include "ui/EnumNames.h"
#include "ui/GraphicsClasses.h"

namespace ui {

// Describes four control classes by name for code that reaches them at run time: properties as
// getter and setter pairs, methods with their parameter names, events as pointers to the
// std::function members. Each StaticClass names its own class and its base to ClassBuilder and
// lists what the class adds to that base. The table is a function-local static, so it is built on
// the first call and the same object is returned afterwards. A string here is the name a member is
// known by, so renaming the C++ member does not change it, while editing the string does.
const ClassInfo& TControl::StaticClass() {
  // Font needs the cast because it has a const and a non-const overload, and a plain
  // &TControl::Font would be ambiguous. Virtual members such as Invalidate and SetVisible still
  // dispatch through these pointers, so a derived class's override runs without an entry of its
  // own. Caption and Text share one stored string, and setting either goes through SetText.
  // Showing has no setter since it is computed from the control and its parents.
  static const ClassInfo info =
      ClassBuilder<TControl, TComponent>()
          .Property("Left", &TControl::Left, &TControl::SetLeft)
          .Property("Top", &TControl::Top, &TControl::SetTop)
          .Property("Width", &TControl::Width, &TControl::SetWidth)
          .Property("Height", &TControl::Height, &TControl::SetHeight)
          .Property("Align", &TControl::Align, &TControl::SetAlign)
          .Property("Visible", &TControl::Visible, &TControl::SetVisible)
          .Property("Enabled", &TControl::Enabled, &TControl::SetEnabled)
          .Property("Caption", &TControl::Caption, &TControl::SetCaption, "TCaption")
          .Property("Font", static_cast<TFont& (TControl::*)()>(&TControl::Font), &TControl::SetFont)
          .Property("ParentFont", &TControl::ParentFont, &TControl::SetParentFont)
          .Property("Color", &TControl::Color, &TControl::SetColor, "TColor")
          .Property("ParentColor", &TControl::ParentColor, &TControl::SetParentColor)
          .Property("Hint", &TControl::Hint, &TControl::SetHint)
          .Property("ShowHint", &TControl::ShowHint, &TControl::SetShowHint)
          .Property("ParentShowHint", &TControl::ParentShowHint, &TControl::SetParentShowHint)
          .PublicProperty("Text", &TControl::Text, &TControl::SetText, "TCaption")
          .PublicProperty("Parent", &TControl::Parent, &TControl::SetParent)
          .PublicProperty("ClientWidth", &TControl::ClientWidth, &TControl::SetClientWidth)
          .PublicProperty("ClientHeight", &TControl::ClientHeight, &TControl::SetClientHeight)
          .PublicProperty("Showing", &TControl::Showing)
          .Method("Show", &TControl::Show)
          .Method("Hide", &TControl::Hide)
          .Method("Invalidate", &TControl::Invalidate)
          .Method("Update", &TControl::Update)
          .Method("Repaint", &TControl::Repaint)
          .Method("Refresh", &TControl::Refresh)
          .Method("BringToFront", &TControl::BringToFront)
          .Method("SendToBack", &TControl::SendToBack)
          .Method("SetBounds", &TControl::SetBounds, {"ALeft", "ATop", "AWidth", "AHeight"})
          .Method("Perform", &TControl::Perform, {"Msg", "WParam", "LParam"})
          .Event("OnClick", &TControl::OnClick, "TNotifyEvent", {"Sender"})
          .Event("OnDblClick", &TControl::OnDblClick, "TNotifyEvent", {"Sender"})
          .Event("OnMouseDown", &TControl::OnMouseDown, "TMouseEvent", {"Sender", "Button", "Shift", "X", "Y"})
          .Event("OnMouseMove", &TControl::OnMouseMove, "TMouseMoveEvent", {"Sender", "Shift", "X", "Y"})
          .Event("OnMouseUp", &TControl::OnMouseUp, "TMouseEvent", {"Sender", "Button", "Shift", "X", "Y"})
          .Build();
  return info;
}

const ClassInfo& TWinControl::StaticClass() {
  // Reading Handle is not passive: the getter allocates the window handle on demand, whereas
  // HandleAllocated only looks. The nullptr stands in the setter's place so that the type name can
  // follow. Controls goes through vector::at, so an index outside 0 to ControlCount - 1 throws
  // std::out_of_range.
  static const ClassInfo info =
      ClassBuilder<TWinControl, TControl>()
          .Property("TabOrder", &TWinControl::TabOrder, &TWinControl::SetTabOrder, "TTabOrder")
          .Property("TabStop", &TWinControl::TabStop, &TWinControl::SetTabStop)
          .PublicProperty("Handle", &TWinControl::Handle, nullptr, "HWND")
          .PublicProperty("ControlCount", &TWinControl::ControlCount)
          .IndexedProperty("Controls", &TWinControl::Controls)
          .Method("CanFocus", &TWinControl::CanFocus)
          .Method("Focused", &TWinControl::Focused)
          .Method("SetFocus", &TWinControl::SetFocus)
          .Method("HandleAllocated", &TWinControl::HandleAllocated)
          .Method("HandleNeeded", &TWinControl::HandleNeeded)
          .Event("OnKeyDown", &TWinControl::OnKeyDown, "TKeyEvent", {"Sender", "Key", "Shift"})
          .Event("OnKeyPress", &TWinControl::OnKeyPress, "TKeyPressEvent", {"Sender", "Key"})
          .Event("OnKeyUp", &TWinControl::OnKeyUp, "TKeyEvent", {"Sender", "Key", "Shift"})
          .Event("OnEnter", &TWinControl::OnEnter, "TNotifyEvent", {"Sender"})
          .Event("OnExit", &TWinControl::OnExit, "TNotifyEvent", {"Sender"})
          .Build();
  return info;
}

const ClassInfo& TGraphicControl::StaticClass() {
  // Canvas has a getter only: the control owns its canvas through a unique_ptr and hands out a
  // reference, which must not outlive the control.
  static const ClassInfo info = ClassBuilder<TGraphicControl, TControl>()
                                    .PublicProperty("Canvas", &TGraphicControl::Canvas)
                                    .Build();
  return info;
}

const ClassInfo& TCustomControl::StaticClass() {
  // TCustomControl holds a canvas separate from TGraphicControl's, as the two classes share no
  // base below TControl, so the property is registered again here.
  static const ClassInfo info = ClassBuilder<TCustomControl, TWinControl>()
                                    .PublicProperty("Canvas", &TCustomControl::Canvas)
                                    .Build();
  return info;
}

}  // namespace ui
