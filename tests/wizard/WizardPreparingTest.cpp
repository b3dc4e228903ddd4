// The Preparing page: shown only when a file the installation would write
// already waits for a restart to be replaced, judged by the choices made on
// the pages; then it shows why and lets the user only go back or quit.
#include <gtest/gtest.h>

#include "WizardTestSupport.h"
#include "sysops/RestartReplace.h"

namespace {

using namespace wizard;
using package::TMessageId;
using wizardtest::Msg;
using wizardtest::WizardTest;

class PreparingTest : public WizardTest {
 protected:
  PreparingTest() {
    AddDirPage();
    SetOption(package::shSkipReadyPage);
    package::TFileEntry file;
    file.SourcePath = "lib.dll";
    file.DestName = "{app}\\lib.dll";
    file.LocationIndex = 0;
    package::FileEntries = {file};
    package::FileLocationEntries = {package::TFileLocationEntry{}};
  }

  // The library is queued for replacement at the next restart.
  void QueueLibrary() { sysops::RestartReplace("C:\\Program Files\\Wizard Test\\cv-1.tmp", LibraryPath); }

  const std::string LibraryPath = "C:\\Program Files\\Wizard Test\\lib.dll";
};

TEST_F(PreparingTest, NothingInUseGoesStraightOnToTheInstallation) {
  CreateWizard();
  Driver().Click(Wizard->NextButton);
  Driver().Click(Wizard->NextButton);
  EXPECT_EQ(Wizard->CurPage, wpInstalling);
  EXPECT_EQ(TakeNextSteps(), 1);
}

TEST_F(PreparingTest, AFileInUseKeepsThePageWithItsReasonAndNoWayForward) {
  QueueLibrary();
  CreateWizard();
  Driver().Click(Wizard->NextButton);
  Driver().Click(Wizard->NextButton);
  ASSERT_EQ(Wizard->CurPage, wpPreparing);
  EXPECT_EQ(TakeNextSteps(), 0);
  EXPECT_EQ(Wizard->PreparingLabel.Caption(),
            FmtSetupMessage(TMessageId::FilesInUse) + "\r\n\r\n\r\n" + Msg(TMessageId::PreparingErrorNote));
  EXPECT_TRUE(Wizard->PreparingLabel.Visible());
  EXPECT_TRUE(Wizard->PreparingErrorPaintBox.Visible());
  EXPECT_FALSE(Wizard->NextButton.Enabled());
  EXPECT_EQ(Wizard->ActiveControl(), &Wizard->CancelButton);
  EXPECT_EQ(Wizard->PageNameLabel.Caption(), Msg(TMessageId::PageNamePreparing));

  Driver().Click(Wizard->BackButton);
  EXPECT_EQ(Wizard->CurPage, wpSelectDir);
}

TEST_F(PreparingTest, TheScriptIsNotAskedWhetherToSkipIt) {
  QueueLibrary();
  wizardtest::TRecordingScript& script = UseScript({"SkipCurPage"});
  CreateWizard();
  Driver().Click(Wizard->NextButton);
  script.Answers = {{"SkipCurPage", true}};
  Driver().Click(Wizard->NextButton);
  EXPECT_EQ(Wizard->CurPage, wpPreparing);
  EXPECT_EQ(script.Calls, (std::vector<std::string>{"SkipCurPage(5)"}));
}

TEST_F(PreparingTest, TheCheckLooksInTheDirectoryChosenOnThePage) {
  QueueLibrary();
  CreateWizard();
  Driver().Click(Wizard->NextButton);
  // Elsewhere the queued file is not one this installation writes.
  Wizard->DirEdit.SetText("C:\\Elsewhere");
  Driver().Click(Wizard->NextButton);
  EXPECT_EQ(Wizard->CurPage, wpInstalling);
}

TEST_F(PreparingTest, TheCheckCountsTheComponentsSelectedOnThePage) {
  QueueLibrary();
  AddComponents();
  SetOption(package::shComponentsListAlways);
  package::FileEntries[0].Components = "extra";
  CreateWizard();
  Driver().Click(Wizard->NextButton);
  Driver().Click(Wizard->NextButton);
  ASSERT_EQ(Wizard->CurPage, wpSelectComponents);
  // The type leaves the file's component out.
  Driver().Click(Wizard->NextButton);
  EXPECT_EQ(Wizard->CurPage, wpInstalling);

  ui::Application().DestroyComponent(*Wizard);
  CreateWizard();
  Driver().Click(Wizard->NextButton);
  Driver().Click(Wizard->NextButton);
  Driver().ClickListItem(Wizard->ComponentsList, 1);
  Driver().Click(Wizard->NextButton);
  EXPECT_EQ(Wizard->CurPage, wpPreparing);
}

}  // namespace
