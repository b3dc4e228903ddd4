// CenterWizardForm.
#include "wizard/Wizard.h"

#include <algorithm>

#include "package/SetupData.h"
#include "ui/Application.h"
#include "ui/SystemMetrics.h"
#include "ui/Widgetset.h"

namespace wizard {

// Centres on the primary screen, or on the background window's client area when one is shown.
void CenterWizardForm(ui::TCustomForm& wizard) {
  ui::TRect area = ui::Rect(0, 0, ui::GetSystemMetrics(ui::SM_CXSCREEN), ui::GetSystemMetrics(ui::SM_CYSCREEN));
  ui::TCustomForm* background = ui::Application().MainForm();
  if (package::SetupHeader.Options.Contains(package::shShowBackground) && background && background != &wizard) {
    ui::TPoint origin = background->ClientOrigin();
    area = ui::Bounds(origin.X, origin.Y, background->ClientWidth(), background->ClientHeight());
  }
  // A screen 1920 wide and a wizard 500 wide give 960 - 250 = 710.
  int left = (area.Left + area.Right) / 2 - wizard.Width() / 2;
  int top = (area.Top + area.Bottom) / 2 - wizard.Height() / 2;
  // A wizard larger than the area would get a negative position; 0 keeps its top-left corner
  // reachable.
  wizard.SetBounds(std::max(left, 0), std::max(top, 0), wizard.Width(), wizard.Height());
}

}  // namespace wizard
