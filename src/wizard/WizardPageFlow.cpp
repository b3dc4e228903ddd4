// TWizardForm's page flow: which page is shown, which are skipped, what
// Next, Back and Cancel do, the script events on the way, and the window
// messages the wizard answers itself.
#include "wizard/Wizard.h"

#include <array>
#include <exception>

#include "controls/ChildFrm.h"
#include "install/RunInstallation.h"
#include "package/Languages.h"
#include "package/Messages.h"
#include "package/SetupData.h"
#include "startup/RunState.h"
#include "sysops/PathHelpers.h"
#include "ui/Application.h"
#include "ui/WindowApi.h"
#include "wizard/ScriptEvents.h"
#include "wizard/WizardControls.h"
#include "wizard/pages/PreparingCheck.h"
#include "wizard/pages/DirPage.h"
#include "wizard/pages/ReadyMemo.h"
#include "wizard/pages/UserInfoPage.h"
#include "wizard/texts/WizardTexts.h"

namespace wizard {

using namespace ui;
using package::MessageTable;
using package::SetupHeader;
using package::TMessageId;

namespace {

// The header's page names, in inner notebook order.
constexpr std::array<TMessageId, 12> PageNames = {
    TMessageId::PageNameLicense,
    TMessageId::PageNamePassword,
    TMessageId::PageNameInfoBefore,
    TMessageId::PageNameUserInfo,
    TMessageId::PageNameSelectDir,
    TMessageId::PageNameSelectComponents,
    TMessageId::PageNameSelectProgramGroup,
    TMessageId::PageNameSelectTasks,
    TMessageId::PageNameReady,
    TMessageId::PageNamePreparing,
    TMessageId::PageNameInstalling,
    TMessageId::PageNameInfoAfter,
};

// Reads the options at each call, so the page rules below follow whatever SetupHeader holds at
// that moment.
bool HasOption(package::TSetupHeaderOption option) { return SetupHeader.Options.Contains(option); }

// Whether control could take the focus once the form is shown.
bool AvailableForFocus(const TWinControl& control, const TCustomForm& form) {
  // Every parent has to be visible and enabled too, since a control on a hidden notebook page
  // cannot take the focus. The walk stops at the form, whose own visibility does not count, so the
  // answer also holds before the form is shown.
  for (const TControl* c = &control; c && c != &form; c = c->Parent())
    if (!c->Visible() || !c->Enabled()) return false;
  return true;
}

// Posted rather than sent, so the click handler finishes before the main window acts on the
// message.
void PostNextStep() { PostMessage(controls::MainWindowHandle(), install::WM_NextStep, 0, 0); }

}  // namespace

// Brings the form in line with CurPage, which callers set beforehand. The range tests below rely
// on the page values rising in the order in which the wizard walks through them.
void TWizardForm::UpdatePage() {
  if (CurPage == wpWelcome) {
    OuterNotebook.SetPageIndex(opWelcome);
  } else if (CurPage == wpFinished) {
    OuterNotebook.SetPageIndex(opFinished);
  } else {
    // The inner page is chosen before the outer notebook turns to it, so the previous inner page
    // does not show in between.
    InnerNotebook.SetPageIndex(InnerPageIndex(static_cast<TWizardPage>(CurPage)));
    OuterNotebook.SetPageIndex(opInner);
  }

  // Back is absent where nothing behind may be reopened. On Finished it stays only when there is
  // an InfoAfter text to return to.
  bool backHidden = CurPage == wpWelcome || CurPage == wpInstalling || CurPage == wpInfoAfter ||
                    (CurPage == wpFinished && package::ActiveInfoAfterText.empty());
  BackButton.SetVisible(!backHidden);
  NextButton.SetVisible(CurPage != wpInstalling);
  // On the license page Next follows the radio button, which matters when the user comes back with
  // the license already accepted. On Preparing it is disabled, because that page is shown only
  // when the check found files in use.
  NextButton.SetEnabled(CurPage == wpLicense ? LicenseAcceptedRadio.Checked() : CurPage != wpPreparing);
  CancelButton.SetVisible(CurPage < wpInfoAfter);
  // During the installation Cancel needs the package's option, and the command line can still take
  // it away. On other pages it stays enabled.
  CancelButton.SetEnabled(CurPage != wpInstalling ||
                          (HasOption(package::shCancelWhileInstalling) && !startup::CmdNoCancel));

  BackButton.SetCaption(MessageTable[TMessageId::ButtonBack]);
  TMessageId next = CurPage == wpReady      ? TMessageId::ButtonInstall
                    : CurPage == wpFinished ? TMessageId::ButtonFinish
                                            : TMessageId::ButtonNext;
  NextButton.SetCaption(MessageTable[next]);
  CancelButton.SetCaption(MessageTable[TMessageId::ButtonCancel]);

  // Welcome and Finished have no header. The two tables are indexed differently: PageNames by
  // inner notebook position, PageDescriptions by the page value itself.
  if (CurPage >= wpLicense && CurPage <= wpInfoAfter) {
    PageNameLabel.SetCaption(MessageTable[PageNames[InnerPageIndex(static_cast<TWizardPage>(CurPage))]]);
    PageDescriptionLabel.SetCaption(PageDescriptions[CurPage]);
  }

  bool outerPage = CurPage == wpWelcome || CurPage == wpFinished;
  OuterNotebook.SetColor(outerPage ? clWindow : clBtnFace);
  BeveledLabel.SetVisible(!MessageTable[TMessageId::BevelLabel].empty() && !outerPage);

  // The script event comes last, so the script finds the page complete and its own changes to
  // buttons or captions are not overwritten here.
  FocusFirstControl();
  RaiseCurPageChanged();
}

// Ready goes straight to Next and Preparing to Cancel, as Next is disabled there. Elsewhere the
// first usable tab stop in tab order is taken.
void TWizardForm::FocusFirstControl() {
  TWinControl* control = nullptr;
  if (CurPage == wpReady) {
    control = &NextButton;
  } else if (CurPage == wpPreparing) {
    control = &CancelButton;
  } else {
    for (TWinControl* candidate : GetTabOrderList())
      if (candidate->TabStop() && AvailableForFocus(*candidate, *this)) {
        control = candidate;
        break;
      }
    // When a page has no usable control ahead of Back, Next is preferred, so that Enter leads
    // forward.
    if (control == &BackButton && AvailableForFocus(NextButton, *this)) control = &NextButton;
  }
  // With nothing suitable the active control is left as it is. CanFocus is asked only of a visible
  // form; before that, AvailableForFocus has to be enough.
  if (!control || !AvailableForFocus(*control, *this)) return;
  if (Visible() && !control->CanFocus()) return;
  SetActiveControl(control);
}

// An exception from the script is reported here and goes no further: the page has already changed
// and stays changed.
void TWizardForm::RaiseCurPageChanged() {
  startup::TCodeRunner* script = ScriptWith("CurPageChanged");
  if (!script) return;
  try {
    script->CallProcedure("CurPageChanged", CurPageParams(CurPage), false);
  } catch (...) {
    Application().HandleException(std::current_exception());
  }
}

// The built-in rules come first, so the script can skip further pages but cannot bring back one
// they skip. Welcome and Preparing are not put to the script. For Preparing the question has side
// effects, because NothingToPrepare runs the check and fills the page.
bool TWizardForm::ShouldSkipPage() {
  if (SkippedByRules()) return true;
  if (CurPage == wpWelcome || CurPage == wpPreparing) return false;
  return ScriptSkipsPage(CurPage);
}

// True means the page has nothing to ask or the package turned it off. The directory page, for
// example, goes when shSkipDirPage is set, and also when shCreateAppFolder is not.
bool TWizardForm::SkippedByRules() {
  switch (CurPage) {
    case wpLicense: return package::ActiveLicenseText.empty();
    case wpPassword: return !startup::NeedPassword;
    case wpInfoBefore: return package::ActiveInfoBeforeText.empty();
    case wpUserInfo: return !HasOption(package::shAskUserInfo);
    case wpSelectDir: return HasOption(package::shSkipDirPage) || !HasOption(package::shCreateAppFolder);
    case wpSelectComponents: return package::ComponentEntries.empty();
    case wpSelectProgramGroup: return HasOption(package::shSkipGroupPage) || package::IconEntries.empty();
    // Depends on the components chosen at this moment, so the answer can change each time the user
    // passes.
    case wpSelectTasks: return !Components.TasksPageHasTasks();
    case wpReady: return HasOption(package::shSkipReadyPage);
    case wpPreparing: return NothingToPrepare();
    default: return false;
  }
}

// Tells whether Preparing can be passed over, and otherwise leaves it ready to show. Sign and text
// are hidden first, so the result of an earlier check does not linger.
bool TWizardForm::NothingToPrepare() {
  PreparingErrorPaintBox.Hide();
  PreparingLabel.Hide();
  Update();
  // Before the installation takes them over, the choices are the pages'.
  std::vector<std::string> components = Components.GetSelectedComponents(false, false);
  std::vector<std::string> tasks = Components.GetSelectedTasks(false, false);
  if (!FilesToInstallAreInUse(&components, &tasks)) return true;
  PreparingLabel.SetCaption(FmtSetupMessage(TMessageId::FilesInUse) + "\r\n\r\n\r\n" +
                            MessageTable[TMessageId::PreparingErrorNote]);
  // The height depends on the wrapped text, so it is adjusted after the caption is set.
  AdjustLabelHeight(PreparingLabel);
  PreparingErrorPaintBox.Show();
  PreparingLabel.Show();
  return false;
}

// Runs for each page reached with Next, before the skip decision, so it also runs for pages that
// are then skipped. Back does not call it.
void TWizardForm::EnterPage() {
  // Rebuilding discards the ticks made on the tasks page, so it happens only after the component
  // choice has changed.
  if (CurPage == wpSelectTasks && Components.TasksListNeedsRebuild) {
    Components.BuildTasksList(Components.GetSelectedComponents(false, false));
    Components.TasksListNeedsRebuild = false;
  } else if (CurPage == wpReady) {
    BuildReadyMemo();
  }
}

// Collects what the pages hold now. The memo stays hidden when the text comes out empty, and the
// label then uses the wording without a memo.
void TWizardForm::BuildReadyMemo() {
  ReadyMemo.Hide();
  TReadyMemoInput input;
  input.UserName = UserInfoNameEdit.Text();
  input.UserOrg = UserInfoOrgEdit.Text();
  input.Dir = DirEdit.Text();
  input.TypeDescription = Components.SelectedTypeDescription();
  input.Components = Components.GetSelectedComponents(true, true);
  input.Group = GroupEdit.Text();
  input.NoIcons = NoIconsCheck.Checked();
  input.Tasks = Components.GetSelectedTasks(true, true);
  ReadyMemo.SetText(BuildReadyMemoText(input));
  // Puts the caret at the start, so a long memo is read from its top.
  ReadyMemo.SetSelStart(0);
  if (ReadyMemo.Lines().Count() == 0) {
    SetReadyLabelText(MessageTable[TMessageId::ReadyLabelNoMemo]);
  } else {
    SetReadyLabelText(MessageTable[TMessageId::ReadyLabel]);
    ReadyMemo.Show();
  }
}

// The wizard's own check of the page being left, made before the script is asked. False keeps the
// page; pages without input pass.
bool TWizardForm::CurPageCheckPasses() {
  switch (CurPage) {
    case wpLicense: return LicenseAcceptedRadio.Checked();
    case wpPassword: return CheckPasswordPage(PasswordEdit);
    case wpUserInfo: return CheckUserInfoPage(UserInfoNameEdit, UserInfoOrgEdit);
    case wpSelectDir: return CheckDirPage(DirEdit, Prev.PrevAppDir);
    case wpSelectComponents: return Components.CheckComponentsPage(DirEdit.Text());
    case wpSelectProgramGroup: return GroupPage.CheckGroupPage();
    default: return true;
  }
}

void TWizardForm::NextButtonClick(TObject*) {
  if (!CurPageCheckPasses()) return;
  if (startup::TCodeRunner* script = ScriptWith("NextButtonClick"))
    if (!script->CallBooleanFunction("NextButtonClick", CurPageParams(CurPage), false, true)) return;
  // Each pass leaves CurPage and enters the following page, until one is to be shown. From Select
  // Tasks with Ready turned off and no files in use: Ready is skipped, Preparing is skipped, and
  // the next pass meets wpPreparing and starts the installation.
  for (;;) {
    switch (CurPage) {
      case wpSelectDir:
        // Stored on leaving the page, and also when the page was skipped, since the loop passes
        // through this case either way.
        startup::WizardDirValue = sysops::RemoveBackslashUnlessRoot(DirEdit.Text());
        break;
      case wpSelectProgramGroup:
        startup::WizardGroupValue = sysops::RemoveBackslashUnlessRoot(GroupEdit.Text());
        break;
      case wpPreparing:
        // Installing is shown directly, without EnterPage or a skip test; the posted message then
        // sets the main window going.
        CurPage = wpInstalling;
        UpdatePage();
        PostNextStep();
        return;
      case wpFinished:
        if (Owner) Owner->HideWizardAfterFinish();
        PostNextStep();
        return;
      default:
        break;
    }
    ++CurPage;
    // Has to precede ShouldSkipPage, so that the page's content is current when it is shown.
    EnterPage();
    if (!ShouldSkipPage()) {
      UpdatePage();
      return;
    }
  }
}

void TWizardForm::BackButtonClick(TObject*) {
  if (CurPage == wpWelcome) return;
  if (startup::TCodeRunner* script = ScriptWith("BackButtonClick"))
    if (!script->CallBooleanFunction("BackButtonClick", CurPageParams(CurPage), false, true)) return;
  const std::uint8_t from = CurPage;
  // The loop ends at Welcome at the latest, because ShouldSkipPage answers false there.
  do {
    --CurPage;
    // After the installation only InfoAfter lies behind: when the script
    // skips it, Back stays rather than show the finished installation's page.
    if (from > wpInstalling && CurPage == wpInstalling) {
      CurPage = from;
      return;
    }
  } while (ShouldSkipPage());
  UpdatePage();
}

void TWizardForm::CancelButtonClick(TObject*) { Close(); }

// The main window's close rules decide about quitting, so closing goes
// there; without a main window the wizard just stays.
void TWizardForm::FormClose(TObject*, TCloseAction& action) {
  action = caNone;
  TCustomForm* mainForm = Application().MainForm();
  if (mainForm && mainForm != this) mainForm->Close();
}

void TWizardForm::LicenseAcceptedRadioClick(TObject*) {
  // The buttons may change while another page is current; there Next's state belongs to
  // UpdatePage.
  if (CurPage == wpLicense) NextButton.SetEnabled(true);
}

void TWizardForm::LicenseNotAcceptedRadioClick(TObject*) {
  if (CurPage == wpLicense) NextButton.SetEnabled(false);
}

void TWizardForm::ReadyMemoKeyPress(TObject*, char& key) {
  if (key != '\r') return;
  // Clearing the key keeps the memo from handling Enter itself; the key acts as a click on Next
  // instead.
  key = 0;
  NextButton.Click();
}

// The list only writes into DirEdit; the edit's text is what is checked and stored.
void TWizardForm::DirListChange(TObject*) { DirEdit.SetText(DirListChangeText(DirList.Directory(), DefaultDir)); }

void TWizardForm::WndProc(TMessage& message) {
  if (message.Msg == WM_SYSCOMMAND) {
    // Windows uses the low four bits of a system command itself, so they are masked off: 0xF023
    // still counts as SC_MINIMIZE, 0xF020.
    if ((message.WParam & 0xFFF0) == SC_MINIMIZE) {
      // The whole run goes to the task bar; the main window hides the wizard.
      Application().Minimize();
      message.Result = 0;
      return;
    }
    if (message.WParam == AboutSetupCommand) {
      if (Owner) Owner->ShowAboutBox();
      message.Result = 0;
      return;
    }
  }
  controls::TSetupChildForm::WndProc(message);
}

}  // namespace wizard
