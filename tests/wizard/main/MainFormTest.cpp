/*
 * Checks the main window of the setup program, which paints the background, owns the later
 * windows, and decides what closing, minimizing and key presses mean for the wizard. The first
 * group creates the form alone on a header the test fills in. The later groups write a small
 * package and start a real run, so that the main form and the wizard form exist together and reach
 * each other through global pointers. The closing test then forces the step and page by hand
 * instead of installing. Message boxes are recorded and answered by the test support, so no test
 * waits for a user.
 */
#include "wizard/main/Main.h"

#include <gtest/gtest.h>

#include <string>

#include "MainTestSupport.h"
#include "controls/ChildFrm.h"
#include "install/InstallProgress.h"
#include "package/SetupData.h"
#include "startup/RunState.h"
#include "ui/Application.h"
#include "ui/VirtualKeys.h"
#include "ui/WindowApi.h"
#include "ui/WindowStyles.h"
#include "win/Constants.h"

namespace {

using namespace ui;
using wizard::TMainForm;

// A main form on the header as the test sets it, without a wizard.
class BareMainForm : public testing::Test {
 protected:
  // The window caption and the About texts come from the message table, so it has to be loaded
  // before a form is created.
  BareMainForm() {
    maintest::LoadEnglishMessages();
    package::SetupHeader.AppName = "Demo";
  }
  TMainForm& Create() { return Application().CreateForm<TMainForm>(); }

  maintest::TMainStateScope State;
  HeadlessSession Ui;
  startuptest::TRecordedBoxes Boxes;
};

struct TBackgroundCase {
  const char* Name;
  bool Caption;
  bool Sizeable;
  TFormBorderStyle Expected;
};

// The sizeable option matters only together with the caption option: the first case sets it
// without a caption and still expects no border.
TEST_F(BareMainForm, BackgroundCoversTheScreenWithTheBorderTheOptionsAsk) {
  const TBackgroundCase cases[] = {
      {"no caption", false, true, bsNone},
      {"caption", true, false, bsSingle},
      {"caption, sizeable", true, true, bsSizeable},
  };
  for (const TBackgroundCase& c : cases) {
    SCOPED_TRACE(c.Name);
    package::SetupHeader.Options = {};
    package::SetupHeader.Options.Include(package::shShowBackground);
    if (c.Caption) package::SetupHeader.Options.Include(package::shBackgroundCaption);
    if (c.Sizeable) package::SetupHeader.Options.Include(package::shBackgroundSizeable);
    // The form reads the options when it is created, so each case needs a new form, and the old
    // one is destroyed at the end of the round.
    TMainForm& form = TComponent::Create<TMainForm>(Application());
    EXPECT_EQ(form.BorderStyle(), c.Expected);
    // The window covers the whole 1024 by 768 screen by its bounds and is not maximized, as the
    // window state below confirms.
    EXPECT_EQ(form.BoundsRect(), (TRect{0, 0, 1024, 768}));
    EXPECT_TRUE(form.Visible());
    EXPECT_EQ(form.WindowState(), wsNormal);
    Application().DestroyComponent(form);
  }
}

TEST_F(BareMainForm, WithoutBackgroundTheWindowExistsButIsNeverShown) {
  TMainForm& form = Create();
  // False means that nothing was shown; the window handle must exist all the same.
  EXPECT_FALSE(Application().ShowMainForm());
  EXPECT_FALSE(form.Visible());
  EXPECT_EQ(form.Caption(), "Demo Setup");
  EXPECT_EQ(wizard::MainForm, &form);
  // {hwnd} and the owner of every later window.
  EXPECT_NE(startup::MainWindowHandle, 0u);
  EXPECT_EQ(startup::MainWindowHandle, form.Handle());
  EXPECT_EQ(controls::MainWindowHandle(), form.Handle());
  const std::vector<TSystemMenuItem> menu = form.SystemMenu();
  // This has to stop the test, since the next line would otherwise index before the start of the
  // list.
  ASSERT_GE(menu.size(), 2u);
  EXPECT_EQ(menu[menu.size() - 2].Flags, MF_SEPARATOR);
  EXPECT_EQ(menu.back().Id, wizard::AboutMenuCommand);
  EXPECT_EQ(menu.back().Caption, "&About Corvantile Setup...");
}

TEST_F(BareMainForm, MaximizedBackground) {
  package::SetupHeader.Options.Include(package::shShowBackground);
  package::SetupHeader.Options.Include(package::shBackgroundMaximized);
  EXPECT_EQ(Create().WindowState(), wsMaximized);
}

// The command is sent as the system menu would send it. The translators' note follows the version
// after an empty line, and only when the table has one. The count stays at two at the end, so a
// refused command shows no box at all.
TEST_F(BareMainForm, AboutBoxIsRefusedWhileRunEntriesRun) {
  TMainForm& form = Create();
  SendMessage(form.Handle(), WM_SYSCOMMAND, wizard::AboutMenuCommand, 0);
  ASSERT_EQ(Boxes.Shown.size(), 1u);
  EXPECT_EQ(Boxes.Shown[0].Text, "Corvantile Setup version 4.0.11");
  EXPECT_EQ(Boxes.Shown[0].Caption, "About Corvantile Setup");
  EXPECT_EQ(Boxes.Shown[0].Flags & win::MB_ICONMASK, win::MB_ICONINFORMATION);

  package::MessageTable[package::TMessageId::AboutSetupNote] = "Translated by someone.";
  SendMessage(form.Handle(), WM_SYSCOMMAND, wizard::AboutMenuCommand, 0);
  ASSERT_EQ(Boxes.Shown.size(), 2u);
  EXPECT_EQ(Boxes.Shown[1].Text, "Corvantile Setup version 4.0.11\r\n\r\nTranslated by someone.");

  form.RunningRunEntries = true;
  SendMessage(form.Handle(), WM_SYSCOMMAND, wizard::AboutMenuCommand, 0);
  EXPECT_EQ(Boxes.Shown.size(), 2u);
}

TEST_F(BareMainForm, AnswersTheWindowMessagesItHandlesItself) {
  TMainForm& form = Create();
  // Zero refuses to let the Windows session end.
  EXPECT_EQ(SendMessage(form.Handle(), WM_QUERYENDSESSION, 0, 0), 0);
  // Asking for Tab keeps it from being used up as dialog navigation, so that it arrives as an
  // ordinary key.
  EXPECT_EQ(SendMessage(form.Handle(), WM_GETDLGCODE, 0, 0), DLGC_WANTTAB);
  // Zero tells Windows that the background has not been erased here.
  EXPECT_EQ(SendMessage(form.Handle(), WM_ERASEBKGND, 0, 0), 0);
}

// The handle is held in two places besides the form pointer, and the three must be cleared
// together or later windows would get a dead owner. The reference form must not be used after the
// destroy call.
TEST_F(BareMainForm, DestroyingTheFormForgetsItsHandle) {
  TMainForm& form = Create();
  Application().DestroyComponent(form);
  EXPECT_EQ(wizard::MainForm, nullptr);
  EXPECT_EQ(startup::MainWindowHandle, 0u);
  EXPECT_EQ(controls::MainWindowHandle(), 0u);
}

// Closing, with the wizard of a normal run at step 1.
struct TCloseCase {
  const char* Name;
  std::uint8_t Step;
  std::uint8_t Page;
  bool RunningRunEntries;
  bool CancelWhileInstalling;
  bool NoCancel;
  // What the recorded message box returns if a question is asked. The cases that expect no
  // question often use an answer that would lead to a different result.
  int Answer;
  bool ExpectQuestion;
  bool ExpectClosed;
  // During installation a confirmed cancel does not close the window; it only raises the request
  // flag.
  bool ExpectCancelRequest;
  int ExpectExitCode;
};

// Quitting before the installation ends with exit code 2, closing after it with 0. On the
// preparing page the form closes without asking, even with IDNO as the answer. While run entries
// run, or while cancelling is not offered or is ruled out by NoCancel, closing does nothing and
// asks nothing.
TEST(MainFormClosing, FollowsTheStepRules) {
  using namespace wizard;
  const TCloseCase cases[] = {
      {"wizard, user quits", StepWizard, wpWelcome, false, false, false, win::IDYES, true, true, false, 2},
      {"wizard, user stays", StepWizard, wpWelcome, false, false, false, win::IDNO, true, false, false, 0},
      {"preparing page quits without a question", StepWizard, wpPreparing, false, false, false, win::IDNO, false, true,
       false, 2},
      {"run entries running", StepWizard, wpWelcome, true, false, false, win::IDYES, false, false, false, 0},
      {"installing, cancel not offered", StepInstalling, wpInstalling, false, false, false, win::IDYES, false, false,
       false, 0},
      {"installing, cancel confirmed", StepInstalling, wpInstalling, false, true, false, win::IDYES, true, false, true,
       0},
      {"installing, cancel declined", StepInstalling, wpInstalling, false, true, false, win::IDNO, true, false, false, 0},
      {"installing with /NoCancel", StepInstalling, wpInstalling, false, true, true, win::IDYES, false, false, false,
       0},
      {"after installing", StepAfterInstall, wpFinished, false, false, false, win::IDNO, false, true, false, 0},
  };
  for (const TCloseCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // A new run for every case, since closing ends the application and leaves its mark in the
    // global state.
    maintest::TMainRun run;
    run.Start(maintest::SmallDefinition("Closing"), "");
    run.Boxes.Answer = c.Answer;
    StartMainWindow();
    ASSERT_NE(WizardForm, nullptr);
    // Starting the main window must already have reached the wizard step; the values of the case
    // are written over it only afterwards.
    ASSERT_EQ(MainForm->CurStep, StepWizard);
    MainForm->CurStep = c.Step;
    WizardForm->CurPage = c.Page;
    MainForm->RunningRunEntries = c.RunningRunEntries;
    // These go straight into the loaded header and run state after the start, where Close() finds
    // them.
    if (c.CancelWhileInstalling) package::SetupHeader.Options.Include(package::shCancelWhileInstalling);
    startup::CmdNoCancel = c.NoCancel;
    MainForm->Close();
    EXPECT_EQ(run.Boxes.Shown.size(), c.ExpectQuestion ? 1u : 0u);
    EXPECT_EQ(Application().Terminated(), c.ExpectClosed);
    EXPECT_EQ(install::InstallCancelRequested, c.ExpectCancelRequest);
    EXPECT_EQ(startup::SetupExitCode, c.ExpectExitCode);
  }
}

// A normal run at step 1: the wizard is shown over the background window.
class MainFormWithWizard : public testing::Test {
 protected:
  MainFormWithWizard() {
    packbuild::TPackageDefinition definition = maintest::SmallDefinition("Visible");
    // The small definition has no background, and these tests need a visible main window.
    definition.Header.Options.Include(package::shShowBackground);
    Run.Start(definition, "");
    wizard::StartMainWindow();
  }
  // Reads the style bit of the window itself. The form's Visible() stays true while the wizard is
  // hidden by minimizing, so it cannot tell the two apart.
  bool WizardWindowShown() const {
    return (GetWindowLong(wizard::WizardForm->Handle(), GWL_STYLE) & WS_VISIBLE) != 0;
  }

  maintest::TMainRun Run;
};

TEST_F(MainFormWithWizard, MinimizingHidesTheWizardAndRestoringShowsIt) {
  ASSERT_TRUE(WizardWindowShown());
  Application().Minimize();
  EXPECT_TRUE(wizard::MainForm->IsMinimized);
  EXPECT_FALSE(WizardWindowShown());
  EXPECT_TRUE(wizard::WizardForm->Visible());
  Application().Restore();
  EXPECT_FALSE(wizard::MainForm->IsMinimized);
  EXPECT_TRUE(WizardWindowShown());
}

// Restoring must not undo the hiding done for a run entry. Once the flag is cleared,
// UpdateWizardVisibility() brings the window in line with it.
TEST_F(MainFormWithWizard, WizardHiddenByARunEntryStaysHiddenAfterRestoring) {
  wizard::MainForm->WizardHiddenByRun = true;
  Application().Minimize();
  Application().Restore();
  EXPECT_FALSE(WizardWindowShown());
  wizard::MainForm->WizardHiddenByRun = false;
  wizard::MainForm->UpdateWizardVisibility();
  EXPECT_TRUE(WizardWindowShown());
}

// Tab is tried beside a letter because dialog handling could take it before the form sees it.
TEST_F(MainFormWithWizard, AnyKeyOnTheBackgroundBringsTheWizardToTheFront) {
  for (WORD key : {WORD{VK_TAB}, WORD{'A'}}) {
    SCOPED_TRACE(key);
    // The key before has moved the activation to the wizard, so it is put back for each round.
    Application().SetActiveForm(wizard::MainForm);
    ASSERT_EQ(Application().ActiveForm(), wizard::MainForm);
    Run.Ui.Driver().PressKey(key);
    EXPECT_EQ(Application().ActiveForm(), wizard::WizardForm);
  }
}

}  // namespace

namespace {

// The global pointer is cleared when the wizard is destroyed, and minimizing afterwards has to
// work with no wizard to hide.
TEST_F(MainFormWithWizard, ForgetsTheWizardWhenItGoes) {
  ui::Application().DestroyComponent(*wizard::WizardForm);
  EXPECT_EQ(wizard::WizardForm, nullptr);
  ui::Application().Minimize();
  EXPECT_TRUE(wizard::MainForm->IsMinimized);
}

}  // namespace

namespace {

// The message parameter says whether the window is being shown (1) or hidden (0); the activation
// moves only when it is shown.
TEST_F(MainFormWithWizard, BeingShownWhileActiveHandsTheActivationToTheWizard) {
  for (ui::WPARAM shown : {ui::WPARAM{0}, ui::WPARAM{1}}) {
    SCOPED_TRACE(shown);
    ui::Application().SetActiveForm(wizard::MainForm);
    ui::SendMessage(wizard::MainForm->Handle(), ui::WM_SHOWWINDOW, shown, 0);
    // The cast to the common base gives both branches one type, since the two form classes are
    // different.
    EXPECT_EQ(ui::Application().ActiveForm(),
              shown ? static_cast<ui::TCustomForm*>(wizard::WizardForm) : wizard::MainForm);
  }
}

}  // namespace
