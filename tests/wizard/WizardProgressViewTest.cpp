// The Installing page as the installation driver sees it.
#include <gtest/gtest.h>

#include "WizardTestSupport.h"

namespace {

using namespace wizard;
using wizardtest::WizardTest;

using ProgressViewTest = WizardTest;

// Checks the link between the installation code and the wizard's Installing page. The wizard
// registers its progress view while it exists, the install functions and the view's own methods
// write through it, and the tests read the result from the page's controls. Destroying the wizard
// must clear the registration, or the installation would be left with a pointer to a destroyed
// view.
TEST_F(ProgressViewTest, TheWizardIsTheInstallationsViewWhileItExists) {
  CreateWizard();
  EXPECT_EQ(install::InstallProgressView(), &Wizard->ProgressView());
  ui::Application().DestroyComponent(*Wizard);
  EXPECT_EQ(install::InstallProgressView(), nullptr);
}

TEST_F(ProgressViewTest, TheDriversProgressAppearsOnThePage) {
  CreateWizard();
  Wizard->CurPage = wpInstalling;
  // Moves the form to the Installing page before the driver writes to it.
  Wizard->UpdatePage();
  install::ShowStatusLine("Extracting files...");
  install::ShowFileNameLine("C:\\Program Files\\Wizard Test\\app.exe", true);
  Wizard->ProgressView().SetProgressMax(1000);
  Wizard->ProgressView().SetProgressPosition(250);
  EXPECT_EQ(Wizard->StatusLabel.Caption(), "Extracting files...");
  EXPECT_EQ(Wizard->FilenameLabel.Caption(), "C:\\Program Files\\Wizard Test\\app.exe");
  EXPECT_EQ(Wizard->ProgressGauge.Max(), 1000);
  EXPECT_EQ(Wizard->ProgressGauge.Position(), 250);
  install::ShowStatusLine("Creating shortcuts...");
  // A new status line empties the file name line.
  EXPECT_EQ(Wizard->FilenameLabel.Caption(), "");
}

TEST_F(ProgressViewTest, RollbackHidesTheBarAndDisablesCancel) {
  SetOption(package::shCancelWhileInstalling);
  CreateWizard();
  Wizard->CurPage = wpInstalling;
  Wizard->UpdatePage();
  // Cancel must be enabled beforehand, which takes the option above; otherwise the last check
  // would hold without a rollback.
  ASSERT_TRUE(Wizard->CancelButton.Enabled());
  Wizard->ProgressView().ShowRollback();
  EXPECT_FALSE(Wizard->ProgressGauge.Visible());
  EXPECT_FALSE(Wizard->CancelButton.Enabled());
}

TEST_F(ProgressViewTest, TheViewIsVisibleExactlyWhenTheWizardIs) {
  CreateWizard();
  EXPECT_TRUE(Wizard->ProgressView().Visible());
  // The view has no visibility of its own to set: hiding the form is enough to change its answer.
  Wizard->Hide();
  EXPECT_FALSE(Wizard->ProgressView().Visible());
}

}  // namespace
