// CreateWizardNotebook.
#include "wizard/WizardControls.h"

namespace wizard {

ui::TNotebook& CreateWizardNotebook(ui::TComponent& form, ui::TWinControl& parent, const char* name, int left,
                                    int top, int width, int height, std::initializer_list<const char*> pageNames) {
  ui::TNotebook& notebook = CreateWizardControl<ui::TNotebook>(form, parent, name, left, top, width, height);
  // Whatever pages the new notebook starts with go first, because callers pick pages by index: one
  // left over would shift what InnerPageIndex and TOuterPage select.
  notebook.Pages().Clear();
  for (const char* pageName : pageNames) notebook.Pages().Add(pageName);
  notebook.SetPageIndex(0);
  return notebook;
}

}  // namespace wizard
