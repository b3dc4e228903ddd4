// TCustomForm: border, showing and activation, focus within the form, the
// modal loop, closing, dialog keys and the system menu.
#include "ui/Forms.h"

#include "ui/Application.h"
#include "ui/Input.h"
#include "ui/SystemMetrics.h"
#include "ui/VirtualKeys.h"
#include "ui/WindowApi.h"
#include "ui/Widgetset.h"
#include "ui/graphics/PaintDevice.h"

namespace ui {

// Runs the life of a form: border and window styles, showing, activation, focus within the form,
// the modal loop and closing. Setters store the new state and then tell the native peer through
// PeerChanged. Focus requests meet in SetFocusedControl, which sends the exit and enter messages;
// FActiveControl remembers the wanted control even while the form is inactive. A modal form is
// closed by its own loop, which watches FModalResult, while other forms are closed directly by
// Close.
TCustomForm::TCustomForm() : FCanvas(std::make_unique<TCanvas>()) {
  SetVisible(false);
  SetColor(clBtnFace);
  SetBounds(0, 0, 320, 240);
}

TCustomForm::~TCustomForm() {
  // ApplicationIfExists may give null, so a form can also be destroyed when there is no
  // application object.
  if (TApplication* application = ApplicationIfExists()) application->FormGoing(*this);
}

void TCustomForm::SetBorderStyle(TFormBorderStyle style) {
  if (style == FBorderStyle) return;
  // Must be read before the style changes, while the old border still applies.
  TRect client = ClientRect();
  FBorderStyle = style;
  // The client area keeps its size; the outer size follows the new border.
  TRect insets = NonClientInsets();
  // A client area 300 wide with side insets of 4 gives an outer width of 308.
  SetBounds(Left(), Top(), client.Width() + insets.Left + insets.Right, client.Height() + insets.Top + insets.Bottom);
  PeerChanged(PeerBorder);
  PeerChanged(PeerSystemMenu);
}

void TCustomForm::SetBorderIcons(TBorderIcons icons) {
  if (icons == FBorderIcons) return;
  FBorderIcons = icons;
  PeerChanged(PeerBorder);
  PeerChanged(PeerSystemMenu);
}

void TCustomForm::SetWindowState(TWindowState state) {
  if (state == FWindowState) return;
  FWindowState = state;
  PeerChanged(PeerWindowState);
}

void TCustomForm::SetFormStyle(TFormStyle style) {
  if (style == FFormStyle) return;
  FFormStyle = style;
  PeerChanged(PeerBorder);
}

TRect TCustomForm::NonClientInsets() const {
  if (FBorderStyle == bsNone) return {};
  bool sizeable = FBorderStyle == bsSizeable || FBorderStyle == bsSizeToolWin;
  int frame = GetSystemMetrics(sizeable ? SM_CXFRAME : SM_CXDLGFRAME);
  bool tool = FBorderStyle == bsToolWindow || FBorderStyle == bsSizeToolWin;
  int caption = GetSystemMetrics(tool ? SM_CYSMCAPTION : SM_CYCAPTION);
  // Left, top, right, bottom; the caption adds to the top only. A frame of 4 and a caption of 20
  // give 4, 24, 4, 4.
  return {frame, frame + caption, frame, frame};
}

void TCustomForm::CreateParams(TCreateParams& params) {
  TWinControl::CreateParams(params);
  // The base class sets up a child control; a form is a top-level window, and showing it is left
  // to SetVisible.
  params.Style &= ~(WS_CHILD | WS_VISIBLE | WS_TABSTOP);
  params.Style |= WS_CLIPCHILDREN;
  switch (FBorderStyle) {
    case bsNone: params.Style |= WS_POPUP; break;
    case bsSingle:
    case bsToolWindow: params.Style |= WS_CAPTION | WS_BORDER; break;
    case bsSizeable:
    case bsSizeToolWin: params.Style |= WS_CAPTION | WS_THICKFRAME; break;
    case bsDialog:
      params.Style |= WS_POPUP | WS_CAPTION;
      params.ExStyle |= WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE;
      break;
  }
  if (FBorderStyle == bsToolWindow || FBorderStyle == bsSizeToolWin) params.ExStyle |= WS_EX_TOOLWINDOW;
  // The minimize and maximize boxes depend on the system menu: without biSystemMenu neither
  // appears, whatever the other icons say. SystemMenu repeats these conditions and must be kept in
  // step.
  if (FBorderStyle != bsNone && FBorderIcons.Contains(biSystemMenu)) {
    params.Style |= WS_SYSMENU;
    if (FBorderStyle != bsDialog && FBorderStyle != bsToolWindow && FBorderStyle != bsSizeToolWin) {
      if (FBorderIcons.Contains(biMinimize)) params.Style |= WS_MINIMIZEBOX;
      if (FBorderIcons.Contains(biMaximize)) params.Style |= WS_MAXIMIZEBOX;
    }
  }
  if (FFormStyle == fsStayOnTop) params.ExStyle |= WS_EX_TOPMOST;
  params.WndParent = Application().Handle();
  params.WinClassName = ClassName();
}

bool TCustomForm::Showing() const { return WindowVisible(); }

void TCustomForm::ApplyPosition() {
  if (FPositioned) return;
  // Centring happens on the first showing only, so a form that was moved and hidden comes back
  // where it was. On a screen 1920 wide, a form 320 wide gets Left 800.
  FPositioned = true;
  if (FPosition == poScreenCenter || FPosition == poDesktopCenter)
    SetBounds((GetSystemMetrics(SM_CXSCREEN) - Width()) / 2, (GetSystemMetrics(SM_CYSCREEN) - Height()) / 2, Width(),
              Height());
}

void TCustomForm::SetVisible(bool visible) {
  if (visible == Visible()) return;
  if (visible) {
    ApplyPosition();
    // OnShow runs while Visible is still false, so the handler can prepare the form before it
    // appears. Activation comes last, and only if the form is really visible and enabled by then.
    DoShow();
    TScrollingWinControl::SetVisible(true);
    if (Visible() && WindowEnabled()) Application().SetActiveForm(this);
  } else {
    DoHide();
    TScrollingWinControl::SetVisible(false);
    if (TApplication* application = ApplicationIfExists()) application->FormHidden(*this);
  }
}

void TCustomForm::DoShow() {
  if (OnShow) OnShow(this);
}

void TCustomForm::DoHide() {
  if (OnHide) OnHide(this);
}

bool TCustomForm::Active() const { return FActive; }

void TCustomForm::SetFocus() {
  if (FActive) return;
  if (!Visible() || !Enabled()) throw EInvalidOperation("Cannot focus a disabled or invisible window");
  Application().SetActiveForm(this);
}

void TCustomForm::SetActive(bool active) {
  if (active == FActive) return;
  FActive = active;
  if (active) {
    // The first activation picks the first tab stop that can take the focus, nested controls
    // included. If there is none, the form itself is focused below.
    if (!FActiveControl) FActiveControl = FindNextControl(nullptr, true, true, false);
    PeerChanged(PeerActivate);
    Perform(CM_ACTIVATE);
    SetFocusedControl(FActiveControl ? FActiveControl : this);
  } else {
    Perform(CM_DEACTIVATE);
  }
}

void TCustomForm::Activate() {
  if (OnActivate) OnActivate(this);
}

void TCustomForm::Deactivate() {
  if (OnDeactivate) OnDeactivate(this);
}

void TCustomForm::SetActiveControl(TWinControl* control) {
  if (control == FActiveControl) return;
  // The control must lie inside this form and not be the form itself. Whether it can take the
  // focus is not tested while loading or hidden, since CanFocus is false for every control of a
  // hidden form.
  if (control && (control == this || GetParentForm(*control) != this || (!Loading() && Visible() && !control->CanFocus())))
    throw EInvalidOperation("Cannot focus a disabled or invisible window");
  FActiveControl = control;
  if (FActive) SetFocusedControl(control ? control : this);
}

void TCustomForm::DefocusControl(TControl& control, bool removing) {
  TWinControl* windowed = dynamic_cast<TWinControl*>(&control);
  if (!windowed) return;
  // A control being removed gets no CM_EXIT: the focus position is moved to its parent before the
  // messages are sent.
  if (removing && FFocusedControl && windowed->ContainsControl(*FFocusedControl)) FFocusedControl = windowed->Parent();
  if (FActiveControl && windowed->ContainsControl(*FActiveControl)) {
    // Clearing the field first makes the next call return at once; the focus is then moved by
    // SetFocusedControl below.
    if (removing) FActiveControl = nullptr;
    SetActiveControl(nullptr);
    if (FActive) SetFocusedControl(this);
  }
}

namespace {
// Counts focus changes, so a change made by an OnExit or OnEnter handler
// stops the one in progress (that handler has decided where the focus goes).
int FocusChanges = 0;
}

// Moves the focus along the tree of parents. From an edit in panel A to one in panel B, CM_EXIT
// goes to the edit and then panel A, and CM_ENTER to panel B and then the other edit. Parents that
// hold both controls get neither message.
void TCustomForm::SetFocusedControl(TWinControl* control) {
  if (!control) control = this;
  if (control != this && GetParentForm(*control) != this) return;
  int change = ++FocusChanges;
  FActiveControl = control == this ? nullptr : control;
  if (!FFocusedControl) FFocusedControl = this;
  if (FFocusedControl == control) return;
  TWinControl* old = FFocusedControl;
  old->PeerChanged(PeerFocus);
  while (FFocusedControl && !FFocusedControl->ContainsControl(*control)) {
    FFocusedControl->Perform(CM_EXIT);
    // A handler has moved the focus again, so FFocusedControl now belongs to the newer change and
    // must not be touched here.
    if (change != FocusChanges) return;
    FFocusedControl = FFocusedControl->Parent();
  }
  while (FFocusedControl && FFocusedControl != control) {
    // Climbs from the target to the child directly below the current position, so that parents are
    // entered before their children.
    TWinControl* next = control;
    while (next->Parent() != FFocusedControl) next = next->Parent();
    FFocusedControl = next;
    next->Perform(CM_ENTER);
    if (change != FocusChanges) return;
  }
  control->PeerChanged(PeerFocus);
  Perform(CM_FOCUSCHANGED, 0, reinterpret_cast<LPARAM>(control));
}

void TCustomForm::SetBounds(int left, int top, int width, int height) {
  // Compared before the base class stores the new size; a mere move does not fire OnResize.
  bool resized = width != Width() || height != Height();
  TScrollingWinControl::SetBounds(left, top, width, height);
  if (resized && OnResize) OnResize(this);
}

TModalResult TCustomForm::ShowModal() {
  if (Visible() || !Enabled() || FModal) throw EInvalidOperation("Cannot make a visible window modal");
  TApplication& application = Application();
  SetCaptureControl(nullptr);
  TCustomForm* previous = application.ActiveForm();
  // The other windows are disabled before this one shows, and the list is kept so that finish
  // enables just those again.
  std::vector<TCustomForm*> disabled = application.DisableTaskWindows(this);
  FModal = true;
  ++application.FModalLevel;
  // Undoes the modal state on both ways out, by result or by exception; otherwise the other
  // windows would stay disabled.
  auto finish = [&] {
    --application.FModalLevel;
    FModal = false;
    Hide();
    application.EnableTaskWindows(disabled);
    if (previous && previous != this && previous->Visible()) application.SetActiveForm(previous);
  };
  TModalResult result;
  try {
    // A result left from an earlier run would end the loop after its first message.
    FModalResult = mrNone;
    Show();
    PeerChanged(PeerModal);
    do {
      application.HandleMessage();
      // Termination skips CloseModal, so an OnCloseQuery handler cannot keep the loop running.
      // Otherwise CloseModal may set the result back to mrNone, and the loop goes on.
      if (application.Terminated()) FModalResult = mrCancel;
      else if (FModalResult != mrNone) CloseModal();
    } while (FModalResult == mrNone);
    // Copied before finish, because hiding the form runs OnHide, which could change FModalResult.
    result = FModalResult;
    PeerChanged(PeerModal);
  } catch (...) {
    finish();
    throw;
  }
  finish();
  return result;
}

// Only caNone, or a refusal by CloseQuery, keeps the form open. For other actions the result
// stands and ShowModal hides the form, so caMinimize acts like caHide here.
void TCustomForm::CloseModal() {
  TCloseAction action = caHide;
  if (CloseQuery()) DoClose(action);
  else action = caNone;
  if (action == caNone) FModalResult = mrNone;
  else if (action == caFree) Release();
}

void TCustomForm::Close() {
  if (FModal) {
    // Only ends the modal loop; CloseModal asks CloseQuery and DoClose there, so the handlers do
    // not run twice.
    FModalResult = mrCancel;
    return;
  }
  if (!CloseQuery()) return;
  TCloseAction action = caHide;
  DoClose(action);
  if (action == caNone) return;
  TApplication& application = Application();
  // For the main form every action but caNone ends the application, even caMinimize.
  if (application.MainForm() == this) application.Terminate();
  else if (action == caHide) Hide();
  else if (action == caMinimize) SetWindowState(wsMinimized);
  else Release();
}

bool TCustomForm::CloseQuery() {
  bool canClose = true;
  if (OnCloseQuery) OnCloseQuery(this, canClose);
  return canClose;
}

void TCustomForm::DoClose(TCloseAction& action) {
  if (OnClose) OnClose(this, action);
}

// Posted rather than done at once, so a form can release itself from its own event handler and is
// destroyed when the message is handled.
void TCustomForm::Release() { PostMessage(Handle(), CM_RELEASE, 0, 0); }

void TCustomForm::Paint() {
  if (OnPaint) OnPaint(this);
}

void TCustomForm::PaintWindow(PaintDevice& device) {
  // The canvas has a device only while Paint runs, so it is taken away on the exception path too.
  // Font and brush are set anew each time, so changes left by OnPaint do not last. The child
  // controls are painted afterwards, over the form's own drawing.
  FCanvas->SetDevice(&device);
  FCanvas->Font().Assign(Font());
  FCanvas->Brush().SetColor(Color());
  try {
    Paint();
  } catch (...) {
    FCanvas->SetDevice(nullptr);
    throw;
  }
  FCanvas->SetDevice(nullptr);
  PaintControls(device);
}

// Follows the border style and icons: a bsDialog form with biSystemMenu gets Move, a separator and
// Close. Appended items come last.
std::vector<TSystemMenuItem> TCustomForm::SystemMenu() const {
  std::vector<TSystemMenuItem> items;
  if (FBorderStyle == bsNone || !FBorderIcons.Contains(biSystemMenu)) return items;
  bool sizeable = FBorderStyle == bsSizeable || FBorderStyle == bsSizeToolWin;
  bool minMax = FBorderStyle != bsDialog && FBorderStyle != bsToolWindow && FBorderStyle != bsSizeToolWin;
  if (minMax && (FBorderIcons.Contains(biMinimize) || FBorderIcons.Contains(biMaximize)))
    items.push_back({MF_STRING, static_cast<UINT>(SC_RESTORE), "&Restore"});
  items.push_back({MF_STRING, static_cast<UINT>(SC_MOVE), "&Move"});
  if (sizeable) items.push_back({MF_STRING, static_cast<UINT>(SC_SIZE), "&Size"});
  if (minMax && FBorderIcons.Contains(biMinimize)) items.push_back({MF_STRING, static_cast<UINT>(SC_MINIMIZE), "Mi&nimize"});
  if (minMax && FBorderIcons.Contains(biMaximize)) items.push_back({MF_STRING, static_cast<UINT>(SC_MAXIMIZE), "Ma&ximize"});
  items.push_back({MF_SEPARATOR, 0, ""});
  items.push_back({MF_STRING, static_cast<UINT>(SC_CLOSE), "&Close\tAlt+F4"});
  items.insert(items.end(), FAppendedMenu.begin(), FAppendedMenu.end());
  return items;
}

void TCustomForm::AppendSystemMenu(UINT flags, UINT id, const std::string& caption) {
  FAppendedMenu.push_back({flags, flags & MF_SEPARATOR ? 0u : id, flags & MF_SEPARATOR ? "" : caption});
  PeerChanged(PeerSystemMenu);
}

void TCustomForm::DialogKey(TMessage& message) {
  TShiftState shift = KeyboardShiftState();
  if (!shift.Contains(ssAlt)) {
    switch (message.WParam) {
      case VK_TAB:
        if (!shift.Contains(ssCtrl)) {
          // Tab searches nested controls too, but stops only at those with TabStop set; Shift
          // reverses the direction.
          SelectNext(FActiveControl, !shift.Contains(ssShift), true);
          message.Result = 1;
          return;
        }
        break;
      case VK_LEFT:
      case VK_RIGHT:
      case VK_UP:
      case VK_DOWN:
        if (FActiveControl && FActiveControl->Parent())
          FActiveControl->Parent()->SelectNext(FActiveControl,
                                               message.WParam == VK_RIGHT || message.WParam == VK_DOWN, false);
        message.Result = 1;
        return;
      default:
        break;
    }
  }
  // Keys not used here, Ctrl+Tab and Alt combinations among them, are offered to the child
  // controls.
  Broadcast(message);
}

void TCustomForm::WndProc(TMessage& message) {
  switch (message.Msg) {
    case CM_DIALOGKEY:
      DialogKey(message);
      return;
    case CM_ACTIVATE:
      Activate();
      return;
    case CM_DEACTIVATE:
      Deactivate();
      return;
    case CM_RELEASE:
      // Destroys this form, so nothing may use its members afterwards. A form without an owner is
      // left alone.
      if (Owner()) Owner()->DestroyComponent(*this);
      return;
    case WM_CLOSE:
      Close();
      return;
    case WM_SYSCOMMAND:
      // The system uses the low four bits of the command itself, so 0xF063 must be read as 0xF060,
      // SC_CLOSE.
      switch (message.WParam & 0xFFF0) {
        case SC_CLOSE:
          Perform(WM_CLOSE);
          return;
        case SC_MINIMIZE:
          // Minimizing the main form minimizes the whole application; SC_RESTORE undoes that
          // first.
          if (Application().MainForm() == this) Application().Minimize();
          else SetWindowState(wsMinimized);
          return;
        case SC_MAXIMIZE:
          SetWindowState(wsMaximized);
          return;
        case SC_RESTORE:
          if (Application().Minimized()) Application().Restore();
          else SetWindowState(wsNormal);
          return;
        default:
          // Other commands, including the ids of appended menu items, end here without reaching
          // the base class. A form that appends items must handle them in its own WndProc before
          // calling this one.
          return;
      }
    default:
      TScrollingWinControl::WndProc(message);
  }
}

}  // namespace ui
