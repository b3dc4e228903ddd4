// TWizardProgressView: the installation's progress on the Installing page.
#include "wizard/WizardProgressView.h"

#include "wizard/Wizard.h"

namespace wizard {

void TWizardProgressView::SetStatusText(const std::string& text) {
  Wizard.StatusLabel.SetCaption(text);
  // Update paints at once, without waiting for the message loop to get to it.
  Wizard.StatusLabel.Update();
}

// Without repaint the new name appears with the next regular painting.
void TWizardProgressView::SetFileNameText(const std::string& text, bool repaint) {
  Wizard.FilenameLabel.SetCaption(text);
  if (repaint) Wizard.FilenameLabel.Update();
}

// The bar counts in int, so values have to stay below 2^31.
void TWizardProgressView::SetProgressMax(win::DWORD max) { Wizard.ProgressGauge.SetMax(static_cast<int>(max)); }

void TWizardProgressView::SetProgressPosition(win::DWORD position) {
  Wizard.ProgressGauge.SetPosition(static_cast<int>(position));
  Wizard.ProgressGauge.Update();
}

// Leaves the status texts in place, but takes away the bar and the chance to cancel; Update makes
// both visible immediately.
void TWizardProgressView::ShowRollback() {
  Wizard.ProgressGauge.SetVisible(false);
  Wizard.CancelButton.SetEnabled(false);
  Wizard.Update();
}

bool TWizardProgressView::Visible() const { return Wizard.Visible(); }

}  // namespace wizard
