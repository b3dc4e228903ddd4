// The page flow: which pages a package shows going forward and back, when
// the installation is started, and what the script is asked on the way.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "WizardTestSupport.h"
#include "ui/VirtualKeys.h"

namespace {

using namespace wizard;
using wizardtest::WizardTest;

// Walks the wizard through its pages and compares the route with what the package calls for. The
// table covers going forward: a row sets up the package, the wizard is created, and the visited
// pages are collected until the installation starts. The single tests cover Back, refused moves,
// the Finished page and the task list. TakeNextSteps reports the steps requested since it was last
// called, so a test that goes on after a start takes that one first.
struct TFlowCase {
  const char* Name;
  std::function<void(WizardTest&)> Package;
  std::vector<int> Pages;
};

void PrintTo(const TFlowCase& c, std::ostream* os) { *os << c.Name; }

// Every route begins with Welcome and ends with Installing. Preparing is in none of them, as no
// row has a file waiting for a restart.
const TFlowCase ForwardCases[] = {
    {"NothingToAskAndNoReadyPage", [](WizardTest& t) { t.SetOption(package::shSkipReadyPage); },
     {wpWelcome, wpInstalling}},
    {"NothingToAsk", [](WizardTest&) {}, {wpWelcome, wpReady, wpInstalling}},
    {"DirectoryPage", [](WizardTest& t) { t.AddDirPage(); }, {wpWelcome, wpSelectDir, wpReady, wpInstalling}},
    {"DirectoryPageSkippedByThePackage",
     [](WizardTest& t) {
       t.AddDirPage();
       // The page has been added and would otherwise be shown, so its absence from the route is
       // due to this option alone.
       t.SetOption(package::shSkipDirPage);
     },
     {wpWelcome, wpReady, wpInstalling}},
    {"GroupNameButNoIcons", [](WizardTest&) { package::SetupHeader.DefaultGroup = "Group"; },
     {wpWelcome, wpReady, wpInstalling}},
    {"GroupPageSkippedByThePackage",
     [](WizardTest& t) {
       t.AddGroupPage();
       t.SetOption(package::shSkipGroupPage);
     },
     {wpWelcome, wpReady, wpInstalling}},
    {"TaskOnlyForAComponentNotSelected",
     [](WizardTest& t) {
       t.AddComponents();
       // The task belongs to a component that is not selected at first. The tasks page would have
       // nothing to offer and is left out, while the components page stays.
       t.AddTask("extra");
     },
     {wpWelcome, wpSelectComponents, wpReady, wpInstalling}},
    {"TaskForTheSelectedComponent",
     [](WizardTest& t) {
       t.AddComponents();
       t.AddTask("main");
     },
     {wpWelcome, wpSelectComponents, wpSelectTasks, wpReady, wpInstalling}},
    {"PasswordAlreadyGiven",
     [](WizardTest& t) {
       t.AddPassword();
       // Cleared after AddPassword, so the package has a password but none needs to be asked for.
       startup::NeedPassword = false;
     },
     {wpWelcome, wpReady, wpInstalling}},
    {"EveryPage", [](WizardTest& t) { t.AddEveryPage(); },
     {wpWelcome, wpLicense, wpPassword, wpInfoBefore, wpUserInfo, wpSelectDir, wpSelectComponents,
      wpSelectProgramGroup, wpSelectTasks, wpReady, wpInstalling}},
};

class PageFlowTest : public WizardTest, public testing::WithParamInterface<TFlowCase> {};

TEST_P(PageFlowTest, NextShowsThePackagesPagesAndThenStartsTheInstallationOnce) {
  GetParam().Package(*this);
  CreateWizard();
  EXPECT_EQ(WalkForward(), GetParam().Pages);
  // The route alone would not reveal a second start, so the count is checked as well.
  EXPECT_EQ(TakeNextSteps(), 1);
}

INSTANTIATE_TEST_SUITE_P(Packages, PageFlowTest, testing::ValuesIn(ForwardCases),
                         [](const testing::TestParamInfo<TFlowCase>& info) { return std::string(info.param.Name); });

using WizardFlowTest = WizardTest;

TEST_F(WizardFlowTest, SkippedPagesStillRecordTheirValues) {
  package::SetupHeader.DefaultGroup = "Wizard Test";
  CreateWizard();
  // The group page is not shown, as there are no icons, but its value still passes through the
  // same recording step, which removes the trailing backslash.
  Wizard->GroupEdit.SetText("Wizard Test\\");
  WalkForward();
  // No application folder: the directory is {win}.
  EXPECT_EQ(startup::WizardDirValue, "C:\\windows");
  EXPECT_EQ(startup::WizardGroupValue, "Wizard Test");
}

TEST_F(WizardFlowTest, BackSkipsThePagesForwardSkipsAndNeverAsksForThePasswordAgain) {
  AddEveryPage();
  CreateWizard();
  WalkForward();
  // Takes the start caused by the forward walk, so that the zero at the end speaks only for the
  // moves back.
  ASSERT_EQ(TakeNextSteps(), 1);
  // Back is not available while installing, so the test puts the wizard on Ready by hand before
  // going back.
  Wizard->CurPage = wpReady;
  Wizard->UpdatePage();
  std::vector<int> pages;
  while (Wizard->CurPage != wpWelcome) {
    Driver().Click(Wizard->BackButton);
    pages.push_back(Wizard->CurPage);
  }
  // This is the forward route reversed, without the password page.
  EXPECT_EQ(pages, (std::vector<int>{wpSelectTasks, wpSelectProgramGroup, wpSelectComponents, wpSelectDir,
                                     wpUserInfo, wpInfoBefore, wpLicense, wpWelcome}));
  EXPECT_EQ(TakeNextSteps(), 0);
}

TEST_F(WizardFlowTest, BackFromTheDirectoryPageWithoutEarlierPagesLandsOnWelcome) {
  AddDirPage();
  CreateWizard();
  PressNextAsUser();
  ASSERT_EQ(Wizard->CurPage, wpSelectDir);
  Driver().Click(Wizard->BackButton);
  EXPECT_EQ(Wizard->CurPage, wpWelcome);
}

// The page's own check comes before the script's NextButtonClick. An empty name fails it, so the
// user sees one message box and the script does not hear of the click.
TEST_F(WizardFlowTest, AFailedPageCheckKeepsThePageAndAsksTheScriptNothing) {
  AddUserInfo();
  package::SetupHeader.DefaultUserName = "";
  wizardtest::TRecordingScript& script = UseScript({"NextButtonClick"});
  CreateWizard();
  PressNextAsUser();
  ASSERT_EQ(Wizard->CurPage, wpUserInfo);
  // Leaving Welcome has already raised NextButtonClick once; only the second press is of interest.
  script.Calls.clear();
  PressNextAsUser();
  EXPECT_EQ(Wizard->CurPage, wpUserInfo);
  EXPECT_TRUE(script.Calls.empty());
  ASSERT_EQ(Boxes.Shown.size(), 1u);
  EXPECT_EQ(Boxes.Shown[0].Text, wizardtest::Msg(package::TMessageId::UserInfoNameRequired));
}

TEST_F(WizardFlowTest, TheLicenceRadioButtonsEnableAndDisableNext) {
  AddLicense();
  CreateWizard();
  PressNextAsUser();
  ASSERT_EQ(Wizard->CurPage, wpLicense);
  // Clicking the refusing button first shows that it leaves Next disabled, before the other one
  // enables it.
  Driver().Click(Wizard->LicenseNotAcceptedRadio);
  EXPECT_FALSE(Wizard->NextButton.Enabled());
  Driver().Click(Wizard->LicenseAcceptedRadio);
  EXPECT_TRUE(Wizard->NextButton.Enabled());
  Driver().Click(Wizard->LicenseNotAcceptedRadio);
  EXPECT_FALSE(Wizard->NextButton.Enabled());
  // Leaving and coming back keeps the choice and the button in step with it.
  Driver().Click(Wizard->BackButton);
  Driver().Click(Wizard->NextButton);
  EXPECT_EQ(Wizard->CurPage, wpLicense);
  EXPECT_FALSE(Wizard->NextButton.Enabled());
}

TEST_F(WizardFlowTest, EnterInTheReadyMemoStartsTheInstallation) {
  SetOption(package::shReadyShowsDir);
  CreateWizard();
  PressNextAsUser();
  ASSERT_EQ(Wizard->CurPage, wpReady);
  ASSERT_TRUE(Wizard->ReadyMemo.Visible());
  // The key goes to the focused control, so the memo must have the focus for Enter to be tested
  // there and not on Next.
  Wizard->ReadyMemo.SetFocus();
  Driver().PressKey(ui::VK_RETURN);
  EXPECT_EQ(Wizard->CurPage, wpInstalling);
  EXPECT_EQ(TakeNextSteps(), 1);
}

TEST_F(WizardFlowTest, BackFromFinishedShowsInfoAfterButNeverTheInstallingPage) {
  package::ActiveInfoAfterText = "Read this.";
  wizardtest::TRecordingScript& script = UseScript({"SkipCurPage"});
  CreateWizard();
  Wizard->CurPage = wpFinished;
  Wizard->UpdatePage();
  ASSERT_TRUE(Wizard->BackButton.Visible());
  // InfoAfter is the only page that Back can reach from Finished. When the script skips it there
  // is nowhere to go and the page stays; once the answer is withdrawn, the same click shows it.
  script.Answers = {{"SkipCurPage", true}};
  Driver().Click(Wizard->BackButton);
  EXPECT_EQ(Wizard->CurPage, wpFinished);
  script.Answers.clear();
  Driver().Click(Wizard->BackButton);
  EXPECT_EQ(Wizard->CurPage, wpInfoAfter);
  Driver().Click(Wizard->NextButton);
  EXPECT_EQ(Wizard->CurPage, wpFinished);
  // Passing from InfoAfter to Finished again must not request another step.
  EXPECT_EQ(TakeNextSteps(), 0);
}

TEST_F(WizardFlowTest, FinishHidesTheWizardAndTellsTheMainWindow) {
  CreateWizard();
  Wizard->CurPage = wpFinished;
  Wizard->UpdatePage();
  Driver().Click(Wizard->NextButton);
  EXPECT_EQ(Owner.HiddenAfterFinish, 1);
  // Finish requests a step just as starting the installation does, but the current page remains
  // Finished.
  EXPECT_EQ(TakeNextSteps(), 1);
  EXPECT_EQ(Wizard->CurPage, wpFinished);
}

TEST_F(WizardFlowTest, TheTaskListIsRebuiltOnlyAfterTheComponentsChanged) {
  AddComponents();
  SetOption(package::shComponentsListAlways);
  AddTask("extra");
  package::TTaskEntry always;
  // This task names no component, so it is offered whatever is selected. It is the single entry
  // expected on the first visit, since the other task's component is not selected yet.
  always.Name = "always";
  always.Description = "Always offered";
  package::TaskEntries.push_back(always);
  CreateWizard();
  PressNextAsUser();
  ASSERT_EQ(Wizard->CurPage, wpSelectComponents);
  PressNextAsUser();
  ASSERT_EQ(Wizard->CurPage, wpSelectTasks);
  EXPECT_EQ(Wizard->TasksList.Items().Count(), 1);
  // Unchecked by the user: kept when the page is entered again unchanged.
  Wizard->TasksList.SetChecked(0, false);
  Driver().Click(Wizard->BackButton);
  Driver().Click(Wizard->NextButton);
  EXPECT_FALSE(Wizard->TasksList.Checked(0));
  // Another component brings its task, and the list is built anew.
  Driver().Click(Wizard->BackButton);
  // Selecting the second component makes its task available, so the count goes from 1 to 2.
  Driver().ClickListItem(Wizard->ComponentsList, 1);
  Driver().Click(Wizard->NextButton);
  ASSERT_EQ(Wizard->CurPage, wpSelectTasks);
  EXPECT_EQ(Wizard->TasksList.Items().Count(), 2);
}

}  // namespace
