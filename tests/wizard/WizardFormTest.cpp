// The wizard as created: caption and border, texts and layout that depend
// on the package, the system menu, closing, and where the window goes.
#include <gtest/gtest.h>

#include <string>

#include "WizardTestSupport.h"
#include "package/dialogs/DialogFonts.h"
#include "ui/Messages.h"
#include "ui/SystemMetrics.h"
#include "ui/Widgetset.h"

namespace {

using namespace wizard;
using package::TMessageId;
using wizardtest::Msg;
using wizardtest::WizardTest;

using WizardFormTest = WizardTest;

// Checks the wizard form as it stands after creation and after the first moves: window style,
// fonts, label-driven layout, the Ready page, the system menu, closing and screen position.
// Package options and message texts are set before CreateWizard, because captions and positions
// are worked out while the form is built. Layout checks compare neighbouring controls with each
// other rather than with fixed coordinates, so they hold whatever height a text wraps to.
TEST_F(WizardFormTest, StandingAloneTheWizardIsATaskBarWindowNamedAfterTheApplication) {
  CreateWizard();
  EXPECT_EQ(Wizard->Caption(), package::FmtMsg1(TMessageId::MainWindowTitle, "Wizard Test"));
  EXPECT_EQ(Wizard->BorderStyle(), ui::bsSingle);
  EXPECT_TRUE(Wizard->BorderIcons().Contains(ui::biMinimize));
  EXPECT_EQ(Wizard->ClientWidth(), Wizard->ScalePixels(495));
  EXPECT_EQ(Wizard->ClientHeight(), Wizard->ScalePixels(358));
}

// One option changes all three properties: the caption loses the application's name, the border
// becomes a dialog's, and the minimize box goes away.
TEST_F(WizardFormTest, OverTheBackgroundWindowTheWizardIsADialog) {
  SetOption(package::shShowBackground);
  CreateWizard();
  EXPECT_EQ(Wizard->Caption(), Msg(TMessageId::SetupTitle));
  EXPECT_EQ(Wizard->BorderStyle(), ui::bsDialog);
  EXPECT_FALSE(Wizard->BorderIcons().Contains(ui::biMinimize));
}

// The expected height comes from the same SetFontFace helper, called with the missing face at 20
// and the default face at 12, so no pixel height is written into the test.
TEST_F(WizardFormTest, HeadingsUseTheWelcomeFontInBoldAndItsFallbackWhenMissing) {
  package::ActiveLanguageRecord.WelcomeFontName = "No Such Face";
  package::ActiveLanguageRecord.WelcomeFontSize = 20;
  CreateWizard();
  ui::TFont fallback;
  package::SetFontFace(fallback, "No Such Face", 20, package::DefaultDialogFontName(), 12);
  for (controls::TNewStaticText* label : {&Wizard->WelcomeLabel1, &Wizard->FinishedHeadingLabel}) {
    EXPECT_EQ(label->Font().Name(), package::DefaultDialogFontName()) << label->Name();
    EXPECT_EQ(label->Font().Height(), fallback.Height()) << label->Name();
    EXPECT_TRUE(label->Font().Style().Contains(ui::fsBold)) << label->Name();
  }
  // The heading's caption carries an extra line break after the message, so the label is taller
  // than its text and leaves a gap before the label below it.
  EXPECT_EQ(Wizard->WelcomeLabel1.Caption(), FmtSetupMessage(TMessageId::WelcomeLabel1) + "\r\n");
  EXPECT_GE(Wizard->WelcomeLabel2.Top(), Wizard->WelcomeLabel1.Top() + Wizard->WelcomeLabel1.Height());
  // Here the distance is exact, while the Welcome label above may also sit lower than its
  // heading's bottom.
  EXPECT_EQ(Wizard->FinishedLabel.Top(), Wizard->FinishedHeadingLabel.Top() + Wizard->FinishedHeadingLabel.Height());
}

TEST_F(WizardFormTest, PageHeaderShowsTheNameAndTheFormattedDescription) {
  AddDirPage();
  CreateWizard();
  Driver().Click(Wizard->NextButton);
  ASSERT_EQ(Wizard->CurPage, wpSelectDir);
  EXPECT_EQ(Wizard->PageNameLabel.Caption(), Msg(TMessageId::PageNameSelectDir));
  EXPECT_EQ(Wizard->PageDescriptionLabel.Caption(), FmtSetupMessage(TMessageId::SelectDirDescription));
  // A leftover placeholder would mean that the raw message was shown instead of the formatted one.
  EXPECT_EQ(Wizard->PageDescriptionLabel.Caption().find("[name]"), std::string::npos);
  EXPECT_TRUE(Wizard->PageNameLabel.Font().Style().Contains(ui::fsBold));
}

// Two very long words separated by one space force the label to wrap, so it must grow. The list
// below has to start lower yet end at the same place, which means it gives up height. On the user
// information page the push is passed on from label to edit to label to edit.
TEST_F(WizardFormTest, ALongLabelTextPushesWhatFollowsDownAndKeepsListBottoms) {
  package::MessageTable[TMessageId::SelectTasksLabel] = std::string(400, 'x') + " " + std::string(400, 'y');
  package::MessageTable[TMessageId::UserInfoNameLabel] = "&Name " + std::string(300, 'n') + " " + std::string(300, 'm');
  CreateWizard();
  const int pageBottom = Wizard->InnerNotebook.ClientHeight();
  // Taller than 28 scaled pixels shows that the label really grew; otherwise the position checks
  // would pass with an unmoved layout.
  EXPECT_GT(Wizard->SelectTasksLabel.Height(), Wizard->ScalePixels(28));
  EXPECT_GE(Wizard->TasksList.Top(), Wizard->SelectTasksLabel.Top() + Wizard->SelectTasksLabel.Height());
  EXPECT_EQ(Wizard->TasksList.Top() + Wizard->TasksList.Height(), pageBottom);
  EXPECT_GT(Wizard->UserInfoNameLabel.Height(), Wizard->ScalePixels(28));
  EXPECT_GE(Wizard->UserInfoNameEdit.Top(), Wizard->UserInfoNameLabel.Top() + Wizard->UserInfoNameLabel.Height());
  EXPECT_GE(Wizard->UserInfoOrgLabel.Top(), Wizard->UserInfoNameEdit.Top() + Wizard->UserInfoNameEdit.Height());
  EXPECT_GE(Wizard->UserInfoOrgEdit.Top(), Wizard->UserInfoOrgLabel.Top() + Wizard->UserInfoOrgLabel.Height());
}

// Every control inside the page it is on, at the design font and at a
// language's larger one.
TEST_F(WizardFormTest, EveryControlFitsItsPage) {
  // Size 8 is the design font, so the measured height must not exceed the base height; at 12 it
  // must. Each pass builds a new wizard, since the font is read from the language record at
  // creation.
  for (int fontSize : {8, 12}) {
    SCOPED_TRACE(fontSize);
    package::ActiveLanguageRecord.DialogFontName = "Tahoma";
    package::ActiveLanguageRecord.DialogFontSize = fontSize;
    AddEveryPage();
    CreateWizard();
    EXPECT_EQ(Wizard->MeasuredHeight > Wizard->BaseHeight, fontSize > 8);
    for (ui::TNotebook* notebook : {&Wizard->OuterNotebook, &Wizard->InnerNotebook})
      for (int i = 0; i < notebook->PageCount(); ++i) {
        // A control's position is relative to its page, so the limits are zero and the client size
        // of the notebook that holds the page.
        ui::TPage& page = notebook->Page(i);
        for (int c = 0; c < page.ControlCount(); ++c) {
          ui::TControl& control = page.Controls(c);
          // The header and its line run to the window's edges by design.
          if (&control == &Wizard->MainPanel || &control == &Wizard->Bevel1) continue;
          EXPECT_GE(control.Left(), 0) << control.Name();
          EXPECT_GE(control.Top(), 0) << control.Name();
          EXPECT_LE(control.Left() + control.Width(), notebook->ClientWidth()) << control.Name();
          EXPECT_LE(control.Top() + control.Height(), notebook->ClientHeight()) << control.Name();
        }
      }
    // The wizard has to be gone before the next pass creates another one with the other font size.
    ui::Application().DestroyComponent(*Wizard);
  }
}

TEST_F(WizardFormTest, TheFinishedTextMovesTheRestartChoiceAndTheRunListBelowIt) {
  CreateWizard();
  // The bottom is taken before the text changes, because the list must keep it while its top moves
  // down.
  const int runListBottom = Wizard->RunList.Top() + Wizard->RunList.Height();
  Wizard->SetFinishedText(std::string(300, 'w') + " " + std::string(300, 'z'));
  const int labelBottom = Wizard->FinishedLabel.Top() + Wizard->FinishedLabel.Height();
  EXPECT_EQ(Wizard->FinishedLabel.Caption(), std::string(300, 'w') + " " + std::string(300, 'z') + "\r\n");
  // The first radio button and the run list share the same top, directly under the label. The
  // second radio button follows 22 scaled pixels lower.
  EXPECT_EQ(Wizard->YesRadio.Top(), labelBottom);
  EXPECT_EQ(Wizard->NoRadio.Top(), labelBottom + Wizard->ScalePixels(22));
  EXPECT_EQ(Wizard->RunList.Top(), labelBottom);
  EXPECT_EQ(Wizard->RunList.Top() + Wizard->RunList.Height(), runListBottom);
}

TEST_F(WizardFormTest, TheReadyPageWithNothingToSummariseShowsNoMemo) {
  CreateWizard();
  // With no pages to ask about, one click leads from Welcome straight to Ready.
  Driver().Click(Wizard->NextButton);
  ASSERT_EQ(Wizard->CurPage, wpReady);
  EXPECT_FALSE(Wizard->ReadyMemo.Visible());
  EXPECT_EQ(Wizard->ReadyLabel.Caption(), Msg(TMessageId::ReadyLabelNoMemo));
}

TEST_F(WizardFormTest, TheReadyMemoSummarisesThePagesAgainOnEveryEntry) {
  SetOption(package::shReadyShowsDir);
  CreateWizard();
  Driver().Click(Wizard->NextButton);
  ASSERT_TRUE(Wizard->ReadyMemo.Visible());
  EXPECT_EQ(Wizard->ReadyLabel.Caption(), Msg(TMessageId::ReadyLabel));
  // The package has no directory page, yet the memo still lists the directory, here the Windows
  // directory used when there is no application folder.
  EXPECT_NE(Wizard->ReadyMemo.Text().find("C:\\windows"), std::string::npos);
  // Remembered from the first entry, so that a layout step repeated on the second entry would show
  // up as a shifted bottom edge.
  const int memoBottom = Wizard->ReadyMemo.Top() + Wizard->ReadyMemo.Height();
  Driver().Click(Wizard->BackButton);
  // The edit is changed while its page is not part of the flow; only entering Ready again can
  // bring the new value into the memo.
  Wizard->DirEdit.SetText("C:\\Other");
  Driver().Click(Wizard->NextButton);
  EXPECT_NE(Wizard->ReadyMemo.Text().find("C:\\Other"), std::string::npos);
  EXPECT_EQ(Wizard->ReadyMemo.Top() + Wizard->ReadyMemo.Height(), memoBottom);
}

// The tasks page is never entered here, so the list must be filled during creation. Its one entry
// belongs to the component that is selected from the start.
TEST_F(WizardFormTest, SilentModesBuildTheTaskListAtOnce) {
  AddComponents();
  AddTask("main");
  package::SetupHeader.InstallMode = package::imSilent;
  CreateWizard();
  EXPECT_FALSE(Wizard->Components.TasksListNeedsRebuild);
  EXPECT_EQ(Wizard->TasksList.Items().Count(), 1);
}

TEST_F(WizardFormTest, TheSystemMenuHasTheAboutItemAndMinimizesTheWholeApplication) {
  CreateWizard();
  std::vector<ui::TSystemMenuItem> menu = Wizard->SystemMenu();
  // Stops the test before the index size() - 2 is used; the size is unsigned, so with fewer than
  // two items it would wrap to a huge index.
  ASSERT_GE(menu.size(), 2u);
  EXPECT_EQ(menu.back().Id, AboutSetupCommand);
  EXPECT_EQ(menu.back().Caption, Msg(TMessageId::AboutSetupMenuItem));
  EXPECT_EQ(menu[menu.size() - 2].Flags, ui::MF_SEPARATOR);
  Driver().ChooseSystemMenuItem(*Wizard, AboutSetupCommand);
  EXPECT_EQ(Owner.AboutBoxes, 1);
  Driver().ChooseSystemMenuItem(*Wizard, ui::SC_MINIMIZE);
  EXPECT_TRUE(ui::Application().Minimized());
}

// Both ways of closing only raise a request to the main window. The counter runs on, from 1 after
// Cancel to 2 after the close box, and the wizard itself neither hides nor ends the application.
TEST_F(WizardFormTest, CancelAndTheCloseBoxAskTheMainWindowAndLeaveTheWizardOpen) {
  CreateWizard();
  Driver().Click(Wizard->CancelButton);
  EXPECT_EQ(MainWindowCloseRequests, 1);
  Driver().CloseForm(*Wizard);
  EXPECT_EQ(MainWindowCloseRequests, 2);
  EXPECT_TRUE(Wizard->Visible());
  EXPECT_FALSE(ui::Application().Terminated());
}

TEST_F(WizardFormTest, WithoutAMainWindowClosingIsRefused) {
  // The main window and its handle must go before the wizard is created, so that the wizard
  // becomes the application's main form.
  ui::Application().DestroyComponent(MainWindow);
  controls::SetMainWindowHandle(0);
  CreateWizard();
  ASSERT_EQ(ui::Application().MainForm(), Wizard);
  Driver().Click(Wizard->CancelButton);
  EXPECT_TRUE(Wizard->Visible());
  EXPECT_FALSE(ui::Application().Terminated());
}

TEST_F(WizardFormTest, TheWizardIsCentredOnTheScreen) {
  CreateWizard();
  const int screenWidth = ui::GetSystemMetrics(ui::SM_CXSCREEN);
  const int screenHeight = ui::GetSystemMetrics(ui::SM_CYSCREEN);
  // Each size is halved separately, and the rounding matters: a screen of 1024 and a window of 501
  // give 512 - 250 = 262, while halving the difference would give 261.
  EXPECT_EQ(Wizard->Left(), screenWidth / 2 - Wizard->Width() / 2);
  EXPECT_EQ(Wizard->Top(), screenHeight / 2 - Wizard->Height() / 2);
}

TEST_F(WizardFormTest, OverTheBackgroundWindowTheWizardIsCentredOnIt) {
  SetOption(package::shShowBackground);
  MainWindow.SetBounds(100, 50, 800, 600);
  CreateWizard();
  const ui::TPoint origin = MainWindow.ClientOrigin();
  // The centre is the average of the client area's left and right edges, not of the outer
  // window's. With an origin of 104 and a client width of 792 it is (208 + 792) / 2 = 500, so a
  // wizard 500 wide starts at 250.
  EXPECT_EQ(Wizard->Left(), (2 * origin.X + MainWindow.ClientWidth()) / 2 - Wizard->Width() / 2);
  EXPECT_EQ(Wizard->Top(), (2 * origin.Y + MainWindow.ClientHeight()) / 2 - Wizard->Height() / 2);
}

}  // namespace
