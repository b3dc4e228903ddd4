// The script events of the page flow: when each is raised, what its answer
// does, and what a failing script does to the move.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "WizardTestSupport.h"

namespace {

using namespace wizard;
using Calls = std::vector<std::string>;
using wizardtest::WizardTest;

// Records the script events raised by the page flow and checks their order, the effect of their
// answers and the effect of an error. The fixture's package shows only the directory page between
// Welcome and the installation, which keeps the call lists short. Tests clear Calls before the
// move they examine, and set Answers or Failing at the point from which these should apply.
class ScriptEventsTest : public WizardTest {
 protected:
  ScriptEventsTest() {
    AddDirPage();
    SetOption(package::shSkipReadyPage);
  }
  // The script is installed while the fixture is constructed, before a test creates the wizard, so
  // the event for the first page is recorded too.
  wizardtest::TRecordingScript& Script =
      UseScript({"CurPageChanged", "SkipCurPage", "NextButtonClick", "BackButtonClick"});
};

TEST_F(ScriptEventsTest, CreationReportsTheWelcomePage) {
  CreateWizard();
  EXPECT_EQ(Script.Calls, (Calls{"CurPageChanged(0)"}));
}

TEST_F(ScriptEventsTest, NextAsksAboutEveryPageTheRulesLeaveExceptPreparing) {
  CreateWizard();
  Script.Calls.clear();
  Driver().Click(Wizard->NextButton);
  // The number is the page: the click names the page being left, the other two the page being
  // entered. The order is permission to leave, then whether to skip, then the report of the new
  // page.
  EXPECT_EQ(Script.Calls, (Calls{"NextButtonClick(0)", "SkipCurPage(5)", "CurPageChanged(5)"}));
  Script.Calls.clear();
  Driver().Click(Wizard->NextButton);
  // Preparing is passed on the way to page 11 without a SkipCurPage call.
  EXPECT_EQ(Script.Calls, (Calls{"NextButtonClick(5)", "CurPageChanged(11)"}));
}

TEST_F(ScriptEventsTest, BackNeverAsksAboutWelcome) {
  CreateWizard();
  Driver().Click(Wizard->NextButton);
  Script.Calls.clear();
  Driver().Click(Wizard->BackButton);
  // Pages 1 to 4 are skipped by the package's rules before the script is asked.
  EXPECT_EQ(Script.Calls, (Calls{"BackButtonClick(5)", "CurPageChanged(0)"}));
  EXPECT_EQ(Wizard->CurPage, wpWelcome);
}

TEST_F(ScriptEventsTest, TheScriptsAnswersDecideTheMove) {
  struct Case {
    const char* Event;
    bool Answer;
    int StartPage;
    bool PressBack;
    int EndPage;
  };
  for (Case c : {Case{"NextButtonClick", false, wpSelectDir, false, wpSelectDir},
                 Case{"SkipCurPage", true, wpWelcome, false, wpInstalling},
                 Case{"BackButtonClick", false, wpSelectDir, true, wpSelectDir},
                 Case{"BackButtonClick", true, wpSelectDir, true, wpWelcome}}) {
    SCOPED_TRACE(std::string(c.Event) + (c.Answer ? " true" : " false"));
    CreateWizard();
    if (c.StartPage == wpSelectDir) Driver().Click(Wizard->NextButton);
    ASSERT_EQ(Wizard->CurPage, c.StartPage);
    // Set only once the start page is reached, so that the answer cannot affect the click that
    // leads there.
    Script.Answers = {{c.Event, c.Answer}};
    Driver().Click(c.PressBack ? Wizard->BackButton : Wizard->NextButton);
    EXPECT_EQ(Wizard->CurPage, c.EndPage);
    // A leftover answer would spoil the next row: SkipCurPage true would carry its first click
    // past the directory page.
    Script.Answers.clear();
    ui::Application().DestroyComponent(*Wizard);
  }
}

TEST_F(ScriptEventsTest, AFailingCurPageChangedIsReportedAndThePageShownAnyway) {
  // Set before creation, so the event for Welcome fails as well: one box on creation, a second
  // after Next.
  Script.Failing = {"CurPageChanged"};
  CreateWizard();
  ASSERT_EQ(ApplicationBoxes().size(), 1u);
  EXPECT_EQ(ApplicationBoxes()[0].Text, "Script error in CurPageChanged.");
  Driver().Click(Wizard->NextButton);
  EXPECT_EQ(Wizard->CurPage, wpSelectDir);
  EXPECT_EQ(ApplicationBoxes().size(), 2u);
}

TEST_F(ScriptEventsTest, AFailingSkipCurPageIsReportedAndThePageNotSkipped) {
  CreateWizard();
  Script.Failing = {"SkipCurPage"};
  Driver().Click(Wizard->NextButton);
  // A failed question counts as no, so the page is shown.
  EXPECT_EQ(Wizard->CurPage, wpSelectDir);
  ASSERT_EQ(ApplicationBoxes().size(), 1u);
  EXPECT_EQ(ApplicationBoxes()[0].Text, "Script error in SkipCurPage.");
}

TEST_F(ScriptEventsTest, AFailingNextButtonClickIsReportedAndTheMoveDoesNotHappen) {
  CreateWizard();
  Script.Failing = {"NextButtonClick"};
  Driver().Click(Wizard->NextButton);
  EXPECT_EQ(Wizard->CurPage, wpWelcome);
  ASSERT_EQ(ApplicationBoxes().size(), 1u);
  EXPECT_EQ(ApplicationBoxes()[0].Text, "Script error in NextButtonClick.");
  // The failure acts like a refusal: the page stays and no step is requested.
  EXPECT_EQ(TakeNextSteps(), 0);
}

}  // namespace
