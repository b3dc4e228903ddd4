// TWinControl: children, the window handle and its peer, showing, the key
// messages and the keyboard-cue state.
#include <algorithm>

#include "ui/Application.h"
#include "ui/Control.h"
#include "ui/Forms.h"
#include "ui/HandleTable.h"
#include "ui/Input.h"
#include "ui/Timers.h"
#include "ui/Widgetset.h"
#include "ui/graphics/MulDiv.h"

namespace ui {

// Manages a tree of windowed controls whose handles are made on demand, parents first:
// UpdateShowing or Handle calls HandleNeeded, and CreateWnd allocates the handle and the peer.
// DestroyHandle takes them down again, children first. Property changes reach the platform as
// PeerChanged flags. Messages enter at WndProc, which calls the key and focus methods, broadcasts
// some to the children, and carries the keyboard-cue state up to the topmost control and down
// again. FControls lists the children and FTabList the windowed ones among them, so both must
// change together.
TWinControl::TWinControl() = default;

TWinControl::~TWinControl() {
  DestroyComponents();
  if (Parent()) Parent()->RemoveControl(*this);
  // Does nothing if RemoveControl has already destroyed the handle; needed for a control without a
  // parent.
  DestroyHandle();
  // Remaining children are detached, not deleted. Without this their destructors would call
  // RemoveControl on a parent that is gone.
  for (TControl* child : FControls) child->FParent = nullptr;
  FControls.clear();
  FTabList.clear();
}

// Walks up from the argument, so a control also contains itself.
bool TWinControl::ContainsControl(const TControl& control) const {
  for (const TControl* c = &control; c; c = c->Parent())
    if (c == this) return true;
  return false;
}

void TWinControl::InsertControl(TControl& control) {
  FControls.push_back(&control);
  if (TWinControl* windowed = dynamic_cast<TWinControl*>(&control)) FTabList.push_back(windowed);
  // Must come before UpdateShowing, which finds out through the parent whether the control shows.
  control.FParent = this;
  control.ParentFontChanged();
  control.ParentColorChanged();
  control.ParentShowHintChanged();
  if (control.Align() != alNone) AlignControls();
  if (TWinControl* windowed = dynamic_cast<TWinControl*>(&control)) windowed->UpdateShowing();
  control.Invalidate();
}

void TWinControl::RemoveControl(TControl& control) {
  // The form is told while the control still has its parent and its handle; both are gone further
  // down.
  if (TCustomForm* form = GetParentForm(*this)) form->DefocusControl(control, true);
  control.Invalidate();
  if (TWinControl* windowed = dynamic_cast<TWinControl*>(&control)) {
    windowed->DestroyHandle();
    // Reset without a CM_SHOWINGCHANGED, so that insertion under a showing parent counts as a
    // change and is reported.
    windowed->FShowingCache = false;
    std::erase(FTabList, windowed);
  }
  std::erase(FControls, &control);
  control.FParent = nullptr;
  if (control.Align() != alNone) AlignControls();
}

HWND TWinControl::Handle() {
  HandleNeeded();
  return FHandle;
}

void TWinControl::HandleNeeded() {
  if (FHandle) return;
  // Recurses to the topmost control, so windows are created from the top down. A control without a
  // parent must be a form or a top-level window.
  if (Parent()) Parent()->HandleNeeded();
  else if (!dynamic_cast<TCustomForm*>(this) && !IsTopLevelWindow())
    throw EInvalidOperation("Control '" + Name() + "' has no parent window");
  // Tested again because handlers run by the parent's creation may have created this window
  // already.
  if (!FHandle) CreateWnd();
}

bool TWinControl::IsTopLevelWindow() const { return false; }

void TWinControl::CreateParams(TCreateParams& params) {
  params.Caption = Text();
  params.Style = WS_CHILD | WS_CLIPSIBLINGS;
  if (Visible()) params.Style |= WS_VISIBLE;
  if (!Enabled()) params.Style |= WS_DISABLED;
  if (FTabStop) params.Style |= WS_TABSTOP;
  params.X = Left();
  params.Y = Top();
  params.Width = Width();
  params.Height = Height();
  // HandleAllocated is asked first and the field read directly, so that collecting the parameters
  // never creates the parent's window.
  if (Parent() && Parent()->HandleAllocated()) params.WndParent = Parent()->FHandle;
}

TCreateParams TWinControl::GetCreateParams() {
  TCreateParams params;
  CreateParams(params);
  return params;
}

void TWinControl::CreateWnd() {
  // The handle comes before the peer, so the peer can already look it up while it is being
  // created.
  FHandle = HandleTable::Instance().Allocate(*this);
  if (Parent()) FUIState = Parent()->FUIState;
  try {
    if (NeedsPeer()) FPeer = CurrentWidgetset().CreatePeer(*this);
  } catch (...) {
    // A failed peer leaves the control without a handle, as before the call, and a later
    // HandleNeeded can try again.
    HandleTable::Instance().Release(FHandle);
    FHandle = 0;
    throw;
  }
  Perform(WM_CREATE);
}

void TWinControl::DestroyWnd() {
  // Sent while peer and handle still exist. The timers are then killed before FHandle is cleared,
  // since they are found by its value.
  Perform(WM_DESTROY);
  FPeer.reset();
  KillTimersOf(FHandle);
  HandleTable::Instance().Release(FHandle);
  FHandle = 0;
}

void TWinControl::DestroyChildHandles() {
  for (TWinControl* child : FTabList) child->DestroyHandle();
}

void TWinControl::DestroyHandle() {
  if (!FHandle) return;
  DestroyChildHandles();
  DestroyWnd();
}

void TWinControl::RecreateWnd() {
  if (!FHandle) return;
  // Sent while the old window is still there, the last chance to read state from it.
  Perform(CM_RECREATEWND);
  DestroyHandle();
  HandleNeeded();
  // DestroyHandle took the children's handles too, but HandleNeeded restores only this one.
  // UpdateShowing creates those of the children that show.
  for (TWinControl* child : FTabList) child->UpdateShowing();
}

// Every ancestor has to show as well; without a parent the result is false here.
bool TWinControl::Showing() const { return WindowVisible() && Parent() && Parent()->Showing(); }

void TWinControl::UpdateShowing() {
  bool showing = Showing();
  // Created before the notification, so that a CM_SHOWINGCHANGED handler finds a window.
  if (showing && !FHandle) HandleNeeded();
  if (showing != FShowingCache) {
    FShowingCache = showing;
    Perform(CM_SHOWINGCHANGED);
  }
  if (!showing) return;
  // Copied: a child's handle creation may run code that changes the list.
  std::vector<TWinControl*> children = FTabList;
  for (TWinControl* child : children) child->UpdateShowing();
}

void TWinControl::SetWindowHidden(bool hidden) {
  if (hidden == FWindowHidden) return;
  FWindowHidden = hidden;
  PeerChanged(PeerVisible);
  UpdateShowing();
}

void TWinControl::SetWindowDisabled(bool disabled) {
  if (disabled == FWindowDisabled) return;
  FWindowDisabled = disabled;
  PeerChanged(PeerEnabled);
}

void TWinControl::PeerChanged(unsigned what) {
  if (FPeer) FPeer->Changed(what);
}

void TWinControl::VisibleChanged() {
  PeerChanged(PeerVisible);
  UpdateShowing();
  TControl::VisibleChanged();
}

void TWinControl::EnabledChanged() {
  PeerChanged(PeerEnabled);
  TControl::EnabledChanged();
}

void TWinControl::FontChanged() {
  PeerChanged(PeerFont);
  TControl::FontChanged();
  Broadcast(CM_PARENTFONTCHANGED);
}

void TWinControl::ColorChanged() {
  PeerChanged(PeerColor);
  TControl::ColorChanged();
  Broadcast(CM_PARENTCOLORCHANGED);
}

void TWinControl::Broadcast(UINT msg) {
  // One message serves all children and its Result is not looked at, so no child can stop the
  // round, unlike in the overload below.
  TMessage message{msg, 0, 0, 0};
  for (std::size_t i = 0; i < FControls.size(); ++i) FControls[i]->WndProc(message);
}

// Stops at the first child that sets a nonzero Result, so a dialog key is handled once.
void TWinControl::Broadcast(TMessage& message) {
  // Indexed: a handler may add or remove controls.
  for (std::size_t i = 0; i < FControls.size(); ++i) {
    FControls[i]->WndProc(message);
    if (message.Result != 0) return;
  }
}

void TWinControl::SetBounds(int left, int top, int width, int height) {
  bool resized = width != Width() || height != Height();
  bool moved = left != Left() || top != Top();
  TControl::SetBounds(left, top, width, height);
  if (!resized && !moved) return;
  PeerChanged(PeerBounds);
  // Moving alone leaves the client size as it was, so only a resize realigns the children.
  if (resized) AlignControls();
}

TRect TWinControl::ClientRect() const {
  TRect insets = NonClientInsets();
  // Clamped at zero: a width of 10 with insets of 6 on both sides gives 0, not -2.
  return {0, 0, std::max(0, Width() - insets.Left - insets.Right), std::max(0, Height() - insets.Top - insets.Bottom)};
}

void TWinControl::WindowTextChanged() {
  // Nothing is sent when the text recorded for the peer already equals the new one.
  if (FTextInPeer && *FTextInPeer == Text()) return;
  PeerChanged(PeerText);
}

void TWinControl::ScaleControls(int m, int d) {
  if (m == d) return;
  // Alignment waits until all children are scaled; otherwise it would work with a mix of old and
  // new sizes.
  DisableAlign();
  std::vector<TControl*> children = FControls;
  for (TControl* child : children) child->ChangeScale(m, d);
  EnableAlign();
}

void TWinControl::ChangeScale(int m, int d) {
  DisableAlign();
  ScaleControls(m, d);
  TControl::ChangeScale(m, d);
  EnableAlign();
}

void TWinControl::ScaleBy(int m, int d) {
  if (m == d) return;
  DisableAlign();
  ScaleControls(m, d);
  TControl::ScaleBy(m, d);
  EnableAlign();
}

void TWinControl::Invalidate() {
  if (FPeer) FPeer->Invalidate({});
}

void TWinControl::Update() {
  if (FPeer) FPeer->Update();
}

namespace {

// Windows' rules for WM_CHANGEUISTATE: set or clear the flags; initialize
// from the last input (keyboard: show the cues, mouse: hide them).
WORD NewUIState(WORD state, WPARAM wParam) {
  // The low word is the action, the high word the flags. The flags hide cues, so clearing them
  // shows the cues: 0x00010002 clears UISF_HIDEFOCUS and turns state 3 into 2.
  WORD action = LOWORD(wParam);
  WORD flags = HIWORD(wParam) & (UISF_HIDEFOCUS | UISF_HIDEACCEL | UISF_ACTIVE);
  switch (action) {
    case UIS_SET: return static_cast<WORD>(state | flags);
    case UIS_CLEAR: return static_cast<WORD>(state & ~flags);
    case UIS_INITIALIZE:
      return LastInputFromKeyboard() ? static_cast<WORD>(state & ~(UISF_HIDEFOCUS | UISF_HIDEACCEL))
                                     : static_cast<WORD>(state | UISF_HIDEFOCUS | UISF_HIDEACCEL);
    default: return state;
  }
}

}  // namespace

void TWinControl::WndProc(TMessage& message) {
  switch (message.Msg) {
    case CM_ENTER:
      DoEnter();
      return;
    case CM_EXIT:
      DoExit();
      return;
    case CM_DIALOGKEY:
    case CM_DIALOGCHAR:
    case CM_FOCUSCHANGED:
      Broadcast(message);
      return;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: {
      WORD key = static_cast<WORD>(message.WParam);
      TShiftState shift = KeyboardShiftState();
      TCustomForm* form = GetParentForm(*this);
      // A form with KeyPreview sees the key first and can consume it by setting it to 0. The test
      // against this keeps a form from handling its own key twice.
      if (form && form != this && form->KeyPreview()) form->KeyDown(key, shift);
      if (key != 0) KeyDown(key, shift);
      // Result 1 reports a consumed key; the key goes back into WParam because a handler may have
      // replaced it.
      message.Result = key == 0 ? 1 : 0;
      message.WParam = key;
      return;
    }
    case WM_KEYUP:
    case WM_SYSKEYUP: {
      WORD key = static_cast<WORD>(message.WParam);
      TShiftState shift = KeyboardShiftState();
      TCustomForm* form = GetParentForm(*this);
      if (form && form != this && form->KeyPreview()) form->KeyUp(key, shift);
      if (key != 0) KeyUp(key, shift);
      message.Result = key == 0 ? 1 : 0;
      message.WParam = key;
      return;
    }
    case WM_CHAR: {
      char key = static_cast<char>(message.WParam);
      TCustomForm* form = GetParentForm(*this);
      if (form && form != this && form->KeyPreview()) form->KeyPress(key);
      if (key != 0) KeyPress(key);
      message.Result = key == 0 ? 1 : 0;
      // Through unsigned char, as a signed char of 0xE9 would be sign-extended to a huge WParam.
      message.WParam = static_cast<unsigned char>(key);
      return;
    }
    case WM_CHANGEUISTATE: {
      // Only the topmost control decides. It compares with its own state and sends
      // WM_UPDATEUISTATE down the tree if that would change.
      if (Parent()) {
        Parent()->WndProc(message);
        return;
      }
      WORD state = NewUIState(FUIState, message.WParam);
      if (state != FUIState) Perform(WM_UPDATEUISTATE, message.WParam);
      return;
    }
    case WM_UPDATEUISTATE: {
      WORD state = NewUIState(FUIState, message.WParam);
      bool changed = state != FUIState;
      FUIState = state;
      TMessage forChildren{WM_UPDATEUISTATE, message.WParam, 0, 0};
      // Passed on even if nothing changed here, since a child may hold a different state.
      for (std::size_t i = 0; i < FTabList.size(); ++i) FTabList[i]->WndProc(forChildren);
      if (changed) {
        PeerChanged(PeerUIState);
        Invalidate();
      }
      return;
    }
    case WM_QUERYUISTATE:
      message.Result = FUIState;
      return;
    default:
      TControl::WndProc(message);
  }
}

void TWinControl::DefaultHandler(TMessage& message) { TControl::DefaultHandler(message); }

void TWinControl::KeyDown(WORD& key, TShiftState shift) {
  if (OnKeyDown) OnKeyDown(this, key, shift);
}

void TWinControl::KeyPress(char& key) {
  if (OnKeyPress) OnKeyPress(this, key);
}

void TWinControl::KeyUp(WORD& key, TShiftState shift) {
  if (OnKeyUp) OnKeyUp(this, key, shift);
}

void TWinControl::DoEnter() {
  if (OnEnter) OnEnter(this);
}

void TWinControl::DoExit() {
  if (OnExit) OnExit(this);
}

TWinControl* FindControl(HWND handle) { return HandleTable::Instance().Find(handle); }

}  // namespace ui
