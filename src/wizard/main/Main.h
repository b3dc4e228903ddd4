// TMainForm, the main form of the engine: it owns the installation step
// sequence (AdvanceStep, entered through WM_NextStep), runs the run entries,
// decides about restarting, and is the optional full-screen background
// window that owns every other window of the run.
#pragma once

#include <cstdint>

#include "controls/UIStateForm.h"
#include "package/SetupRecords.h"
#include "wizard/Wizard.h"

namespace wizard {

enum TSetupStep : std::uint8_t {
  StepStartup = 0,
  StepWizard = 1,
  StepInstalling = 2,
  StepAfterInstall = 3,
  StepDone = 4,
};

class TMainForm : public controls::TUIStateForm, public TWizardOwner {
  UI_CLASS(TMainForm)
 public:
  TMainForm();
  ~TMainForm() override;

  std::uint8_t CurStep = StepStartup;
  bool IsMinimized = false;
  bool RunningRunEntries = false;
  bool WizardHiddenByRun = false;

  // Leaves the current step, tells the script, enters the next one; in the
  // silent modes it goes on through the steps that need no user.
  void AdvanceStep();
  void UpdateWizardVisibility();
  void ExecuteRunList();
  void RunPostInstallEntries();
  void ExecuteRunEntry(const package::TRunEntry& entry);
  // The About box, refused while run entries run.
  void ShowAboutBox() override;
  // Finish was pressed: the wizard disappears at once.
  void HideWizardAfterFinish() override;

  void WndProc(ui::TMessage& message) override;

 protected:
  // Forgets the wizard when it goes.
  void Notification(ui::TComponent& component, ui::TOperation operation) override;

 private:
  void FormClose(ui::TObject* sender, ui::TCloseAction& action);
  void FormCloseQuery(ui::TObject* sender, bool& canClose);
  void FormKeyDown(ui::TObject* sender, ui::WORD& key, ui::TShiftState shift);
  void FormPaint(ui::TObject* sender);
  void FormResize(ui::TObject* sender);
  bool ApplicationWindowHook(ui::TMessage& message);
  // The WM_NextStep handler: an exception ends the run with exit code 3.
  void NextStep();
  // The work of leaving CurStep, and of entering it; EnterStep returns true
  // when the run goes on to the next step at once.
  void LeaveStep();
  bool EnterStep();
  void TakeWizardChoices();
  void EnterWizardStep();
  void EnterAfterInstallStep();
  bool ShowAfterInstallPage();
  void RestoreAndRepaint();
  // Shows the status text of a run entry and hides or shows the wizard as
  // the entry asks.
  void PrepareRunEntry(const package::TRunEntry& entry);
  // This window was shown while active: the wizard above it takes over.
  void PassActivationToWizard();

  int HookId = 0;
};

// The command of the About item appended to the system menus.
constexpr ui::UINT AboutMenuCommand = 9999;

// The one main form of the run; null until start-up creates it.
extern TMainForm* MainForm;

// Creates the main form, tells the script step 0 and takes the first step
// (what start-up runs once the package is loaded).
void StartMainWindow();

}  // namespace wizard
