// TSetupChildForm: a form whose window is owned by the main (background)
// window, so that it stays above it; the wizard is one. The main window comes
// with the main form, so its handle is set here when it exists.
#pragma once

#include "controls/UIStateForm.h"

namespace controls {

// The handle of the main window that child forms are owned by; 0 (the
// default) leaves them owned by the application window.
ui::HWND MainWindowHandle();
void SetMainWindowHandle(ui::HWND handle);

class TSetupChildForm : public TUIStateForm {
  UI_CLASS(TSetupChildForm)
 protected:
  void CreateParams(ui::TCreateParams& params) override;
};

}  // namespace controls
