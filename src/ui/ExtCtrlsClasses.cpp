// Registry entries of the extra controls and the timer.
#include "ui/EnumNames.h"
#include "ui/ExtCtrls.h"
#include "ui/GraphicsClasses.h"

namespace ui {

// Describes the extra controls and the timer to the class registry: their properties and events
// under string names, and the parent class each one extends. Each StaticClass builds its entry in
// a function-local static on the first call and hands out the same object from then on. No entry
// therefore depends on the order in which source files are initialised, and the returned
// references stay valid until the statics are destroyed at program exit.
const ClassInfo& TPaintBox::StaticClass() {
  // The handler type and the parameter names are plain strings that the compiler does not compare
  // with the OnPaint field, so they must be changed together with it.
  static const ClassInfo info = ClassBuilder<TPaintBox, TGraphicControl>()
                                    .Event("OnPaint", &TPaintBox::OnPaint, "TNotifyEvent", {"Sender"})
                                    .Build();
  return info;
}

const ClassInfo& TBevel::StaticClass() {
  static const ClassInfo info = ClassBuilder<TBevel, TGraphicControl>()
                                    .Property("Shape", &TBevel::Shape, &TBevel::SetShape)
                                    .Property("Style", &TBevel::Style, &TBevel::SetStyle)
                                    .Build();
  return info;
}

const ClassInfo& TCustomPanel::StaticClass() {
  static const ClassInfo info =
      ClassBuilder<TCustomPanel, TCustomControl>()
          .Property("BevelInner", &TCustomPanel::BevelInner, &TCustomPanel::SetBevelInner)
          .Property("BevelOuter", &TCustomPanel::BevelOuter, &TCustomPanel::SetBevelOuter)
          .Property("BevelWidth", &TCustomPanel::BevelWidth, &TCustomPanel::SetBevelWidth)
          .Property("BorderWidth", &TCustomPanel::BorderWidth, &TCustomPanel::SetBorderWidth)
          .Property("BorderStyle", &TCustomPanel::BorderStyle, &TCustomPanel::SetBorderStyle)
          .Property("Alignment", &TCustomPanel::Alignment, &TCustomPanel::SetAlignment)
          .Build();
  return info;
}

const ClassInfo& TPanel::StaticClass() {
  // Registers no members of its own; the bevel, border and alignment properties are registered on
  // the parent, TCustomPanel.
  static const ClassInfo info = ClassBuilder<TPanel, TCustomPanel>().Build();
  return info;
}

const ClassInfo& TPage::StaticClass() {
  static const ClassInfo info = ClassBuilder<TPage, TCustomControl>().Build();
  return info;
}

const ClassInfo& TNotebook::StaticClass() {
  // Pages is given a getter and no setter, so the entry offers no way to assign it. The current
  // page can be set either by PageIndex or by ActivePage.
  static const ClassInfo info =
      ClassBuilder<TNotebook, TCustomControl>()
          .Property("Pages", &TNotebook::Pages)
          .Property("PageIndex", &TNotebook::PageIndex, &TNotebook::SetPageIndex)
          .Property("ActivePage", &TNotebook::ActivePage, &TNotebook::SetActivePage)
          .Event("OnPageChanged", &TNotebook::OnPageChanged, "TNotifyEvent", {"Sender"})
          .Build();
  return info;
}

const ClassInfo& TTimer::StaticClass() {
  // The parent is TComponent, not a control class, so the timer's entry has no control ancestor.
  static const ClassInfo info = ClassBuilder<TTimer, TComponent>()
                                    .Property("Enabled", &TTimer::Enabled, &TTimer::SetEnabled)
                                    .Property("Interval", &TTimer::Interval, &TTimer::SetInterval)
                                    .Event("OnTimer", &TTimer::OnTimer, "TNotifyEvent", {"Sender"})
                                    .Build();
  return info;
}

}  // namespace ui
