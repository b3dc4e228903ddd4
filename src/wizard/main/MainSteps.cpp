// AdvanceStep: the installation step sequence, with the work of leaving and
// of entering each step.
#include "wizard/main/Main.h"

#include "install/RunInstallation.h"
#include "install/WizardChoices.h"
#include "package/Languages.h"
#include "package/Messages.h"
#include "package/SetupData.h"
#include "startup/RunState.h"
#include "startup/SettingsFile.h"
#include "sysops/MsgBox.h"
#include "sysops/PathHelpers.h"
#include "sysops/StringHelpers.h"
#include "ui/Application.h"
#include "win/Abort.h"
#include "win/Constants.h"
#include "wizard/main/RestartDecision.h"
#include "wizard/ScriptEvents.h"
#include "wizard/pages/PreparingCheck.h"
#include "wizard/pages/RunList.h"
#include "wizard/texts/WizardTexts.h"

namespace wizard {

using namespace ui;
using package::TMessageId;

namespace {

// True in both silent modes, since anything but imNormal counts. The loop in AdvanceStep rests on
// this: where it is true, nobody is expected to press a button.
bool Silent() { return package::SetupHeader.InstallMode != package::imNormal; }

// Frees the viewer's text: it is not shown again.
void EmptyViewer(controls::TRichEditViewer& viewer) {
  viewer.SetUseRichEdit(false);
  viewer.SetText("");
}

}  // namespace

// LeaveStep still sees the old CurStep and EnterStep the new one, and the script hears of the
// change between the two. In a silent run the call that leaves StepStartup enters StepWizard, goes
// on at once into StepInstalling and returns there; the next call runs through StepAfterInstall to
// StepDone.
void TMainForm::AdvanceStep() {
  for (;;) {
    LeaveStep();
    ++CurStep;
    ScriptCurStepChanged(CurStep);
    if (!EnterStep()) return;
  }
}

void TMainForm::LeaveStep() {
  switch (CurStep) {
    case StepWizard:
      TakeWizardChoices();
      break;
    case StepInstalling:
      ExecuteRunList();
      break;
    case StepAfterInstall:
      // ExecuteRunList may have set RestartNeeded on leaving the step before, so it is read only
      // now. With a restart due the checked entries are not run at all, and EnterAfterInstallStep
      // has not built their list either.
      if (startup::RestartNeeded)
        startup::RestartSystem = DecideRestartSystem(WizardForm->YesRadio.Checked());
      else
        RunPostInstallEntries();
      break;
    default:
      break;
  }
}

// Copies the wizard's controls into the run state while StepWizard is left, so before
// RunInstallation starts. The components and tasks stored here are what the files-in-use test and
// RunEntryApplies look at later, in silent runs too.
void TMainForm::TakeWizardChoices() {
  TWizardForm& wizard = *WizardForm;
  startup::WizardDirValue = sysops::RemoveBackslashUnlessRoot(wizard.DirEdit.Text());
  startup::WizardGroupValue = sysops::RemoveBackslashUnlessRoot(wizard.GroupEdit.Text());
  startup::WizardNoIcons = wizard.NoIconsCheck.Checked();
  install::WizardSetupType = wizard.Components.SelectedTypeIndex();
  startup::WizardComponents = wizard.Components.GetSelectedComponents(false, false);
  install::WizardTasks = wizard.Components.GetSelectedTasks(false, false);
  // A silent run never leaves the user info page, whose check would take
  // the names: without this the installation would record empty ones over
  // the previous installation's.
  if (package::SetupHeader.InstallMode != package::imNormal &&
      package::SetupHeader.Options.Contains(package::shAskUserInfo)) {
    startup::UserInfoName = sysops::Trim(wizard.UserInfoNameEdit.Text());
    startup::UserInfoOrg = sysops::Trim(wizard.UserInfoOrgEdit.Text());
  }
  // Comes after the assignments above, so that the run state already holds the final choices when
  // the file is written.
  if (!startup::CmdSaveInf.empty()) startup::SaveSettingsFile(startup::CmdSaveInf);
  EmptyViewer(wizard.LicenseMemo);
  EmptyViewer(wizard.InfoBeforeMemo);
}

bool TMainForm::EnterStep() {
  switch (CurStep) {
    case StepWizard:
      EnterWizardStep();
      // A silent run has no user to press Next, so the loop goes straight on and TakeWizardChoices
      // reads the controls as they were initialised.
      return Silent();
    case StepInstalling:
      RestoreAndRepaint();
      // Tests the components and tasks that TakeWizardChoices has just stored. A silent run cannot
      // let the user close programs and retry here, so it tells of the files in use and aborts
      // before RunInstallation changes anything.
      if (Silent() && FilesToInstallAreInUse(&startup::WizardComponents, &install::WizardTasks)) {
        sysops::MsgBox(package::MessageTable[TMessageId::FilesInUse], "", sysops::TMsgBoxType::mbError, win::MB_OK);
        win::Abort();
      }
      install::RunInstallation();
      return false;
    case StepAfterInstall:
      EnterAfterInstallStep();
      // The silent test comes first, so ShowAfterInstallPage, and with it the script's say on
      // these pages, is passed over in silent runs.
      return Silent() || !ShowAfterInstallPage();
    case StepDone:
      Application().Terminate();
      return false;
    default:
      return false;
  }
}

void TMainForm::EnterWizardStep() {
  TApplication& application = Application();
  if (application.Minimized()) application.Restore();
  TWizardForm& wizard = TComponent::Create<TWizardForm>(application, this);
  WizardForm = &wizard;
  // Makes Notification hear of the wizard's destruction; without it WizardForm could go on
  // pointing at a freed form.
  wizard.FreeNotification(*this);
  // Runs once WizardForm is set and before the first Show, so that the script can reach the form
  // and its changes are in place when the user sees it.
  ScriptInitializeWizard();
  switch (package::SetupHeader.InstallMode) {
    case package::imNormal:
      wizard.Show();
      break;
    case package::imSilent:
      // The page is chosen and updated before Show, so a silent run opens directly on the
      // installing page.
      wizard.CurPage = wpInstalling;
      wizard.UpdatePage();
      wizard.Show();
      break;
    case package::imVerySilent:
      // The form exists but is not shown; later steps still read and write its controls.
      break;
  }
}

void TMainForm::EnterAfterInstallStep() {
  TWizardForm& wizard = *WizardForm;
  if (startup::RestartNeeded) {
    wizard.SetFinishedText(FmtSetupMessage(TMessageId::FinishedRestartNeeded));
    wizard.YesRadio.Show();
    wizard.NoRadio.Show();
  } else {
    BuildRunList(wizard.RunList);
    wizard.RunList.SetVisible(wizard.RunList.Items().Count() > 0);
  }
}

// False when neither InfoAfter nor Finished is to be shown.
bool TMainForm::ShowAfterInstallPage() {
  TWizardForm& wizard = *WizardForm;
  const std::string& infoAfter = package::ActiveInfoAfterText;
  // InfoAfter goes before Finished. When its text is empty or the script skips it, the Finished
  // page is tried next, and only if that is ruled out too does the run go on to StepDone.
  if (!infoAfter.empty() && !ScriptSkipsPage(wpInfoAfter)) {
    wizard.InfoAfterMemo.SetUseRichEdit(true);
    wizard.InfoAfterMemo.SetRTFText(infoAfter);
    wizard.CurPage = wpInfoAfter;
  } else {
    // A needed restart overrides shSkipFinishedPage, because the Finished page carries the Yes and
    // No choice. The script can still skip the page.
    const bool finishedDisabled =
        !startup::RestartNeeded && package::SetupHeader.Options.Contains(package::shSkipFinishedPage);
    if (finishedDisabled || ScriptSkipsPage(wpFinished)) return false;
    wizard.CurPage = wpFinished;
  }
  RestoreAndRepaint();
  wizard.UpdatePage();
  wizard.Show();
  return true;
}

void TMainForm::RestoreAndRepaint() {
  TApplication& application = Application();
  if (application.Minimized()) application.Restore();
  // Long work follows; the window must not stay blank meanwhile.
  Update();
}

}  // namespace wizard
