// The Installing page as the installation driver writes to it: the status
// line, the file name line and the progress bar of the wizard.
#pragma once

#include "install/InstallProgress.h"

namespace wizard {

class TWizardForm;

class TWizardProgressView : public install::TInstallProgressView {
 public:
  explicit TWizardProgressView(TWizardForm& wizard) : Wizard(wizard) {}

  void SetStatusText(const std::string& text) override;
  void SetFileNameText(const std::string& text, bool repaint) override;
  void SetProgressMax(win::DWORD max) override;
  void SetProgressPosition(win::DWORD position) override;
  void ShowRollback() override;
  bool Visible() const override;

 private:
  TWizardForm& Wizard;
};

}  // namespace wizard
