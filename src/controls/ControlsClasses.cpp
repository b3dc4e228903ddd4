// Registry entries of the controls and form bases: each class with the
// properties it publishes itself (the framework's classes publish the rest)
// and the members scripts reach beyond them (RTFText).
#include "controls/ControlsClasses.h"

#include "controls/ChildFrm.h"
#include "controls/NewFolderControlsClasses.h"
#include "controls/NewProgressBar.h"
#include "controls/NewStaticText.h"
#include "controls/RichEditViewer.h"
#include "controls/UIStateForm.h"
#include "ui/EnumNames.h"
#include "ui/GraphicsClasses.h"

namespace controls {

using namespace ui;

// The function-local static is built on the first call and once only, so every caller gets the
// same object and may keep its address. The StaticClass functions below work the same way.
const ClassInfo& TNewStaticText::StaticClass() {
  static const ClassInfo info = ClassBuilder<TNewStaticText, TWinControl>()
                                    .Property("AutoSize", &TNewStaticText::AutoSize, &TNewStaticText::SetAutoSize)
                                    .Property("FocusControl", &TNewStaticText::FocusControl,
                                              &TNewStaticText::SetFocusControl)
                                    .Property("ShowAccelChar", &TNewStaticText::ShowAccelChar,
                                              &TNewStaticText::SetShowAccelChar)
                                    .Property("WordWrap", &TNewStaticText::WordWrap, &TNewStaticText::SetWordWrap)
                                    .Build();
  return info;
}

// Min, Max and Position go through their setters, so a value assigned by property name takes the
// same path as one set from code.
const ClassInfo& TNewProgressBar::StaticClass() {
  static const ClassInfo info = ClassBuilder<TNewProgressBar, TWinControl>()
                                    .Property("Min", &TNewProgressBar::Min, &TNewProgressBar::SetMin)
                                    .Property("Max", &TNewProgressBar::Max, &TNewProgressBar::SetMax)
                                    .Property("Position", &TNewProgressBar::Position, &TNewProgressBar::SetPosition)
                                    .Build();
  return info;
}

// RTFText is registered with a setter alone, so there is no getter through which it could be read
// back.
const ClassInfo& TRichEditViewer::StaticClass() {
  static const ClassInfo info =
      ClassBuilder<TRichEditViewer, TMemo>()
          .Property("UseRichEdit", &TRichEditViewer::UseRichEdit, &TRichEditViewer::SetUseRichEdit)
          .WriteOnlyProperty("RTFText", &TRichEditViewer::SetRTFTextProperty)
          .Build();
  return info;
}

// The class adds no properties, but still needs its own entry to be registered and to stand as the
// parent of TSetupChildForm.
const ClassInfo& TUIStateForm::StaticClass() {
  static const ClassInfo info = ClassBuilder<TUIStateForm, TForm>().Build();
  return info;
}

// The second template argument has to follow the C++ base class. Naming TForm here would leave
// TUIStateForm out of the chain.
const ClassInfo& TSetupChildForm::StaticClass() {
  static const ClassInfo info = ClassBuilder<TSetupChildForm, TUIStateForm>().Build();
  return info;
}

// The order of these calls is the order of registration, so a new class has to be put in its
// proper place rather than simply at the end. TUIStateForm goes in before TSetupChildForm, which
// derives from it.
void RegisterControlsClasses() {
  ClassRegistry& registry = ClassRegistry::Instance();
  registry.Register(TNewStaticText::StaticClass());
  RegisterCheckListAndFolderClasses();
  // The list holds pointers because an initializer list cannot hold references; they stay valid
  // since each points to a static.
  for (const ClassInfo* info : {&TNewProgressBar::StaticClass(), &TRichEditViewer::StaticClass(),
                                &TUIStateForm::StaticClass(), &TSetupChildForm::StaticClass()})
    registry.Register(*info);
}

}  // namespace controls
