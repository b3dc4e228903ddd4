// TMainForm: creation, the window messages it answers itself, the closing
// rules, the About box and the wizard's visibility.
#include "wizard/main/Main.h"

#include <exception>
#include <string>

#include "controls/ChildFrm.h"
#include "install/InstallProgress.h"
#include "install/RunInstallation.h"
#include "package/Messages.h"
#include "package/PackageLayout.h"
#include "package/SetupData.h"
#include "package/dialogs/ExitSetupMsgBox.h"
#include "startup/RunState.h"
#include "sysops/MsgBox.h"
#include "ui/Application.h"
#include "ui/ClassBuilder.h"
#include "ui/SystemMetrics.h"
#include "ui/WindowApi.h"
#include "ui/Widgetset.h"
#include "win/Constants.h"
#include "wizard/main/BackgroundPaint.h"
#include "wizard/ScriptEvents.h"

namespace wizard {

using namespace ui;
using package::TMessageId;

TMainForm* MainForm = nullptr;

namespace {

bool HeaderOption(package::TSetupHeaderOption option) { return package::SetupHeader.Options.Contains(option); }

}  // namespace

const ClassInfo& TMainForm::StaticClass() {
  // Built on the first call, so it does not depend on the order in which static objects are
  // initialised.
  static const ClassInfo info = ClassBuilder<TMainForm, controls::TUIStateForm>().Build();
  return info;
}

TMainForm::TMainForm() {
  MainForm = this;
  SetName("MainForm");
  SetColor(clNavy);
  Font().SetName("MS Sans Serif");
  Font().SetSize(8);
  SetPosition(poDefault);
  OnClose = [this](TObject* sender, TCloseAction& action) { FormClose(sender, action); };
  OnCloseQuery = [this](TObject* sender, bool& canClose) { FormCloseQuery(sender, canClose); };
  OnKeyDown = [this](TObject* sender, WORD& key, TShiftState shift) { FormKeyDown(sender, key, shift); };
  OnPaint = [this](TObject* sender) { FormPaint(sender); };
  OnResize = [this](TObject* sender) { FormResize(sender); };

  TApplication& application = Application();
  if (HeaderOption(package::shShowBackground)) {
    // Without a caption there is no border; a caption without the sizeable option gives a fixed
    // one; with both options the form's default border stays.
    if (!HeaderOption(package::shBackgroundCaption))
      SetBorderStyle(bsNone);
    else if (!HeaderOption(package::shBackgroundSizeable))
      SetBorderStyle(bsSingle);
    SetBounds(0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    // The window has to exist with the full-screen bounds before it is maximized.
    HandleNeeded();
    if (HeaderOption(package::shBackgroundMaximized)) SetWindowState(wsMaximized);
  } else {
    // The form is still created and its handle used, but the test at the end of the constructor
    // then leaves it hidden.
    application.SetShowMainForm(false);
  }
  SetCaption(package::FmtMsg1(TMessageId::MainWindowTitle, package::SetupHeader.AppName));
  AppendSystemMenu(MF_SEPARATOR, 0, "");
  // The command comes back as the WParam of WM_SYSCOMMAND, where WndProc opens the About box.
  AppendSystemMenu(MF_STRING, AboutMenuCommand, package::MessageTable[TMessageId::AboutSetupMenuItem]);
  // The hook captures this, so the id is kept for the destructor, which must remove the hook
  // before the object is gone.
  HookId = application.HookMainWindow([this](TMessage& message) { return ApplicationWindowHook(message); });
  // Every later window is owned by this one, and {hwnd} names it, even when
  // it is never shown; the installation posts its WM_NextStep here.
  controls::SetMainWindowHandle(Handle());
  startup::MainWindowHandle = Handle();
  // Comes last, so that the handlers, the caption and the shared window handles are in place when
  // the first paint and activation messages arrive.
  if (application.ShowMainForm()) SetVisible(true);
}

TMainForm::~TMainForm() {
  if (TApplication* application = ApplicationIfExists()) application->UnhookMainWindow(HookId);
  // The shared handles are cleared only while they still name this window; a handle set by another
  // form stays.
  if (HandleAllocated() && controls::MainWindowHandle() == Handle()) {
    controls::SetMainWindowHandle(0);
    startup::MainWindowHandle = 0;
  }
  if (MainForm == this) MainForm = nullptr;
}

// A case that returns has answered the message fully or has already called the base class; one
// that breaks goes on to the base class at the end. Other system commands, such as moving or
// closing, take that second way.
void TMainForm::WndProc(TMessage& message) {
  switch (message.Msg) {
    case install::WM_NextStep:
      NextStep();
      return;
    case WM_SYSCOMMAND:
      if (message.WParam == AboutMenuCommand) {
        ShowAboutBox();
        return;
      }
      break;
    case WM_ERASEBKGND:
      // The paint covers the whole client area.
      message.Result = 0;
      return;
    case WM_GETDLGCODE:
      // Tab must reach FormKeyDown too.
      message.Result = DLGC_WANTTAB;
      return;
    case WM_QUERYENDSESSION:
      // No shutdown or log-off while setup runs.
      message.Result = 0;
      return;
    case WM_SHOWWINDOW:
      // The base class goes first, so that the form's own state is up to date before the
      // activation is handed on.
      controls::TUIStateForm::WndProc(message);
      if (message.WParam != 0) PassActivationToWizard();
      return;
    case CM_SHOWINGCHANGED:
      // The framework's notice that the window was shown or hidden.
      controls::TUIStateForm::WndProc(message);
      if (Showing()) PassActivationToWizard();
      return;
    default:
      break;
  }
  controls::TUIStateForm::WndProc(message);
}

void TMainForm::Notification(TComponent& component, TOperation operation) {
  controls::TUIStateForm::Notification(component, operation);
  // Drops the pointer when the wizard is destroyed; the closing, activation and visibility code
  // below tests it for null before use.
  if (operation == opRemove && WizardForm && &component == static_cast<TComponent*>(WizardForm)) WizardForm = nullptr;
}

// Runs one step for each WM_NextStep. No exception may leave the window procedure, so a failing
// step is reported here and ends setup with exit code 3; a second failure, in the script's
// StepDone event, is only reported.
void TMainForm::NextStep() {
  try {
    AdvanceStep();
  } catch (...) {
    TApplication& application = Application();
    application.HandleException(std::current_exception());
    // The exit code and the end of the loop must not depend on the script.
    startup::SetupExitCode = 3;
    application.Terminate();
    try {
      ScriptCurStepChanged(StepDone);
    } catch (...) {
      application.HandleException(std::current_exception());
    }
  }
}

// Acts only while this window is the active one, so activation is not taken from another window,
// and only for a wizard that has a handle and is visible.
void TMainForm::PassActivationToWizard() {
  if (GetActiveWindow() != Handle()) return;
  if (WizardForm && WizardForm->HandleAllocated() && WizardForm->Visible()) SetActiveWindow(WizardForm->Handle());
}

void TMainForm::FormCloseQuery(TObject*, bool& canClose) {
  // While run entries are being executed closing is refused without a question, whatever the step.
  if (RunningRunEntries) {
    canClose = false;
    return;
  }
  switch (CurStep) {
    case StepWizard:
      // The preparing page closes at once; because of the short circuit, the question appears on
      // the other pages only.
      canClose = (WizardForm && WizardForm->CurPage == wpPreparing) || package::ExitSetupMsgBox();
      break;
    case StepInstalling:
      canClose = false;
      // The window itself stays open during the installation; a confirmed exit only sets the
      // request flag. The question is the last condition, so it does not appear when the header or
      // the command line rules out cancelling.
      if (HeaderOption(package::shCancelWhileInstalling) && !startup::CmdNoCancel && package::ExitSetupMsgBox())
        install::InstallCancelRequested = true;
      break;
    case StepAfterInstall:
      canClose = true;
      break;
    default:
      break;
  }
}

void TMainForm::FormClose(TObject*, TCloseAction&) {
  // Relies on the order of the step enumerators: closing at any step before StepAfterInstall
  // counts as cancelled and gives exit code 2.
  if (CurStep < StepAfterInstall) startup::SetupExitCode = 2;
}

void TMainForm::FormKeyDown(TObject*, WORD& key, TShiftState) {
  // The key is swallowed whatever it is; a key press here only brings the first window found that
  // this one owns to the top.
  key = 0;
  const HWND self = Handle();
  for (HWND window : EnumWindows()) {
    if (GetWindow(window, GW_OWNER) == self) {
      BringWindowToTop(window);
      return;
    }
  }
}

void TMainForm::FormPaint(TObject*) { PaintBackground(Canvas(), ClientRect()); }

void TMainForm::FormResize(TObject*) { Invalidate(); }

void TMainForm::ShowAboutBox() {
  if (RunningRunEntries) return;
  std::string text = "Corvantile Setup version " + std::string(package::SetupVersion);
  const std::string& note = package::MessageTable[TMessageId::AboutSetupNote];
  if (!note.empty()) text += "\r\n\r\n" + note;
  sysops::MsgBox(text, package::MessageTable[TMessageId::AboutSetupTitle], sysops::TMsgBoxType::mbInformation,
                 win::MB_OK);
}

void TMainForm::HideWizardAfterFinish() {
  // A flag instead of a plain hide, because restoring the application from the taskbar runs
  // UpdateWizardVisibility, which would show the wizard again.
  WizardHiddenByRun = true;
  UpdateWizardVisibility();
}

void TMainForm::UpdateWizardVisibility() {
  if (!WizardForm || !WizardForm->HandleAllocated()) return;
  const HWND wizard = WizardForm->Handle();
  // The form's wish, the run entries and the application's minimized state together decide; the
  // style bit tells what the window really does. After minimizing, wanted is false and shown true,
  // so the wizard is hidden; after restoring it is the other way round and it is shown. When both
  // agree nothing is called.
  const bool wanted = WizardForm->Visible() && !WizardHiddenByRun && !IsIconic(Application().Handle());
  const bool shown = (GetWindowLong(wizard, GWL_STYLE) & WS_VISIBLE) != 0;
  if (wanted != shown) ShowWindow(wizard, wanted ? SW_SHOW : SW_HIDE);
}

bool TMainForm::ApplicationWindowHook(TMessage& message) {
  if (message.Msg == WM_WINDOWPOSCHANGED) {
    const bool minimized = IsIconic(Application().Handle()) != FALSE;
    // WM_WINDOWPOSCHANGED also arrives for plain moves and changes of size or order, so the last
    // state is remembered and only a real change updates the wizard.
    if (minimized != IsMinimized) {
      IsMinimized = minimized;
      UpdateWizardVisibility();
    }
  }
  // The message is only watched; false lets its normal handling go on.
  return false;
}

void StartMainWindow() {
  // The form comes first, since its constructor sets MainForm and the window handles; the script
  // then hears of StepStartup before the first step runs. Both calls are outside NextStep, so
  // their exceptions reach the caller.
  TMainForm& form = Application().CreateForm<TMainForm>();
  ScriptCurStepChanged(StepStartup);
  form.AdvanceStep();
}

}  // namespace wizard
