// The wizard's choices the installation reads.
#include "install/WizardChoices.h"

namespace install {

std::vector<std::string> WizardTasks;
int WizardSetupType = -1;

void ResetWizardChoices() {
  WizardTasks.clear();
  WizardSetupType = -1;
}

}  // namespace install
