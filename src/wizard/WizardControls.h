// Helpers that place the wizard's controls: each is owned by the form (so it
// is freed with it) but sits on the page given as its parent; and the
// notebook pages the page numbers stand for.
#pragma once

#include <initializer_list>

#include "ui/Control.h"
#include "ui/Notebook.h"
#include "wizard/Wizard.h"

namespace wizard {

enum TOuterPage { opWelcome, opInner, opFinished };

// The inner notebook holds pages 1 to 12 in order, then the script's page.
constexpr int InnerPageIndex(TWizardPage page) { return page - wpLicense; }
constexpr int ScriptDlgPageIndex = InnerPageIndex(wpInfoAfter) + 1;

template <class T>
T& CreateWizardControl(ui::TComponent& form, ui::TWinControl& parent, const char* name, int left, int top,
                       int width, int height) {
  T& control = ui::TComponent::Create<T>(form);
  control.SetName(name);
  control.SetParent(&parent);
  control.SetBounds(left, top, width, height);
  return control;
}

// A notebook with exactly these pages, in this order.
ui::TNotebook& CreateWizardNotebook(ui::TComponent& form, ui::TWinControl& parent, const char* name, int left,
                                    int top, int width, int height, std::initializer_list<const char*> pageNames);

}  // namespace wizard
