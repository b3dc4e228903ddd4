// TSetupChildForm: the main window as owner.
#include "controls/ChildFrm.h"


namespace controls {

using namespace ui;

namespace {

HWND MainWindow = 0;

}  // namespace

HWND MainWindowHandle() { return MainWindow; }
void SetMainWindowHandle(HWND handle) { MainWindow = handle; }

void TSetupChildForm::CreateParams(TCreateParams& params) {
  TUIStateForm::CreateParams(params);
  if (MainWindow != 0) params.WndParent = MainWindow;
}

}  // namespace controls
