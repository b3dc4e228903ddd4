// The user32 calls over the framework's windows.
#include "ui/WindowApi.h"

#include <algorithm>
#include <map>

#include "ui/Application.h"
#include "ui/HandleTable.h"
#include "ui/MessageQueue.h"
#include "ui/Strings.h"
#include "ui/WindowStyles.h"
#include "win/LastError.h"
#include "win/RemoteWindows.h"

namespace ui {

namespace {

// Maps Win32-style calls onto framework controls: a handle is looked up with FindControl, and the
// call then works on the control found. Messages for handles that belong to no control are passed
// on to the win:: functions, while most state queries and commands fail instead. Commands that
// need a control go through this helper, which records the last error when the lookup fails, so
// callers only have to return their failure value. The application window's handle is compared
// separately where its title, minimized state or restoring lives in Application(). Broadcasts,
// EnumWindows and FindWindow share the list built by TopLevelWindows.
TWinControl* Window(HWND handle) {
  TWinControl* control = FindControl(handle);
  if (!control) win::SetLastError(ERROR_INVALID_WINDOW_HANDLE);
  return control;
}

// Returns a list of handles rather than controls, so a caller can walk it while message handlers
// create or free windows. A window counts as top-level when its control has no parent. The order
// is that of the handle table, which EnumWindows reverses.
std::vector<HWND> TopLevelWindows() {
  std::vector<HWND> windows;
  for (HWND handle : HandleTable::Instance().Handles())
    if (TWinControl* control = FindControl(handle); control && !control->Parent()) windows.push_back(handle);
  return windows;
}

}  // namespace

LRESULT SendMessage(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (window == HWND_BROADCAST) {
    // Each handle is looked up again just before its turn, because a handler run earlier in the
    // loop may have freed that window.
    for (HWND top : TopLevelWindows())
      if (TWinControl* control = FindControl(top)) control->Perform(msg, wParam, lParam);
    return 0;
  }
  if (TWinControl* control = FindControl(window)) return control->Perform(msg, wParam, lParam);
  // Not one of ours: a window of another process (the loader's, a debugger's).
  return win::SendMessage(window, msg, wParam, lParam);
}

// A broadcast takes the SendMessage path and so reaches only the framework's own top-level
// windows.
BOOL SendNotifyMessage(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (window != HWND_BROADCAST && !FindControl(window)) return win::SendNotifyMessage(window, msg, wParam, lParam);
  // Our own windows are on this thread: they get it at once, as Windows does.
  SendMessage(window, msg, wParam, lParam);
  return TRUE;
}

BOOL PostMessage(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (window == HWND_BROADCAST) {
    // A broadcast becomes one queue entry per top-level window present now; windows created later
    // do not get it. The result is TRUE even when there are none.
    for (HWND top : TopLevelWindows()) QueuePostedMessage({top, msg, wParam, lParam});
    return TRUE;
  }
  if (!FindControl(window)) return win::PostMessage(window, msg, wParam, lParam);
  QueuePostedMessage({window, msg, wParam, lParam});
  return TRUE;
}

void PostQuitMessage(int) { Application().Terminate(); }

// The number is the name's position in a list that lasts as long as the program: the first name
// gets 0xC000, the second 0xC001. Names must never be removed or reordered, or numbers already
// handed out would change their meaning.
UINT RegisterWindowMessage(const std::string& name) {
  static std::vector<std::string> names;
  for (std::size_t i = 0; i < names.size(); ++i)
    if (SameText(names[i], name)) return static_cast<UINT>(0xC000 + i);
  names.push_back(name);
  return static_cast<UINT>(0xC000 + names.size() - 1);
}

// Asks FindControl directly instead of Window, so a FALSE answer here does not record an error.
// The next two queries do the same.
BOOL IsWindow(HWND window) { return FindControl(window) ? TRUE : FALSE; }

BOOL IsWindowVisible(HWND window) {
  TWinControl* control = FindControl(window);
  return control && control->Showing() ? TRUE : FALSE;
}

BOOL IsWindowEnabled(HWND window) {
  TWinControl* control = FindControl(window);
  return control && control->WindowEnabled() ? TRUE : FALSE;
}

BOOL EnableWindow(HWND window, BOOL enable) {
  TWinControl* control = Window(window);
  if (!control) return FALSE;
  // Read before the change, since the result reports the earlier state: TRUE means the window was
  // disabled, not that the call succeeded.
  BOOL wasDisabled = control->WindowEnabled() ? FALSE : TRUE;
  control->SetWindowDisabled(!enable);
  return wasDisabled;
}

BOOL ShowWindow(HWND window, int command) {
  TWinControl* control = Window(window);
  if (!control) return FALSE;
  BOOL wasVisible = control->WindowVisible() ? TRUE : FALSE;
  // Hiding leaves a form's WindowState alone, so a maximized form is still maximized when shown
  // again.
  if (command == SW_HIDE) {
    control->SetWindowHidden(true);
    return wasVisible;
  }
  // Any command but SW_HIDE makes the window visible first. Commands with no branch below, such as
  // SW_SHOW and SW_SHOWNA, do nothing more and keep the current WindowState.
  control->SetWindowHidden(false);
  if (TCustomForm* form = dynamic_cast<TCustomForm*>(control)) {
    // Restoring the form behind the application's handle restores the whole application, so this
    // test must come before the general SW_RESTORE branch.
    if (command == SW_RESTORE && control == FindControl(Application().Handle())) Application().Restore();
    else if (command == SW_SHOWMINIMIZED || command == SW_MINIMIZE || command == SW_SHOWMINNOACTIVE) form->SetWindowState(wsMinimized);
    else if (command == SW_SHOWMAXIMIZED) form->SetWindowState(wsMaximized);
    else if (command == SW_RESTORE || command == SW_SHOWNORMAL) form->SetWindowState(wsNormal);
  } else if (command == SW_RESTORE && window == Application().Handle()) {
    Application().Restore();
  }
  return wasVisible;
}

BOOL IsIconic(HWND window) {
  TWinControl* control = Window(window);
  if (!control) return FALSE;
  // The application window's minimized state is kept by Application(), so it is asked before any
  // form's WindowState is considered.
  if (window == Application().Handle()) return Application().Minimized() ? TRUE : FALSE;
  if (TCustomForm* form = dynamic_cast<TCustomForm*>(control)) return form->WindowState() == wsMinimized ? TRUE : FALSE;
  return FALSE;
}

BOOL UpdateWindow(HWND window) {
  TWinControl* control = Window(window);
  if (!control) return FALSE;
  control->Update();
  return TRUE;
}

BOOL InvalidateRect(HWND window) {
  TWinControl* control = Window(window);
  if (!control) return FALSE;
  control->Invalidate();
  return TRUE;
}

BOOL SetWindowText(HWND window, const std::string& text) {
  if (window == Application().Handle()) {
    Application().SetTitle(text);
    return TRUE;
  }
  TWinControl* control = Window(window);
  if (!control) return FALSE;
  control->SetText(text);
  return TRUE;
}

std::string GetWindowText(HWND window) {
  if (window == Application().Handle()) return Application().Title();
  TWinControl* control = Window(window);
  return control ? control->Text() : std::string();
}

LONG GetWindowLong(HWND window, int index) {
  TWinControl* control = Window(window);
  if (!control) return 0;
  TCreateParams params = control->GetCreateParams();
  if (index == GWL_EXSTYLE) return static_cast<LONG>(params.ExStyle);
  if (index != GWL_STYLE) return 0;
  // The creation parameters do not follow later ShowWindow and EnableWindow calls, so both bits
  // are cleared and set again from the live state. A style of 0x50000000 (WS_CHILD with
  // WS_VISIBLE) on a hidden, enabled window comes back as 0x40000000.
  DWORD style = params.Style & ~(WS_VISIBLE | WS_DISABLED);
  if (control->WindowVisible() && control->HandleAllocated()) style |= WS_VISIBLE;
  if (!control->WindowEnabled()) style |= WS_DISABLED;
  return static_cast<LONG>(style);
}

HWND GetWindow(HWND window, UINT command) {
  TWinControl* control = Window(window);
  if (!control || command != GW_OWNER || control->Parent()) return 0;
  if (window == Application().Handle()) return 0;
  // For a window without a parent control, WndParent names its owner; controls with a parent were
  // turned away above.
  return control->GetCreateParams().WndParent;
}

std::vector<HWND> EnumWindows() {
  std::vector<HWND> windows = TopLevelWindows();
  std::reverse(windows.begin(), windows.end());
  // The active form lies on top.
  if (TCustomForm* active = Application().ActiveForm(); active && active->HandleAllocated()) {
    HWND handle = active->Handle();
    // Removed before being put in front, so the active form is listed once. With table order 1, 2,
    // 3 and 2 active, the reversed list 3, 2, 1 becomes 2, 3, 1.
    std::erase(windows, handle);
    windows.insert(windows.begin(), handle);
  }
  return windows;
}

// An empty class name or title matches any window. The class is compared with SameText, the title
// exactly, and the first match in EnumWindows order wins, so the active form is preferred.
HWND FindWindow(const std::string& className, const std::string& windowName) {
  for (HWND handle : EnumWindows()) {
    TWinControl* control = FindControl(handle);
    if (!control) continue;
    if (!className.empty() && !SameText(control->GetCreateParams().WinClassName, className)) continue;
    if (!windowName.empty() && control->Text() != windowName) continue;
    return handle;
  }
  return 0;
}

BOOL BringWindowToTop(HWND window) {
  TWinControl* control = Window(window);
  if (!control) return FALSE;
  // Only a visible, enabled form is activated. Other known windows are left as they are and still
  // give TRUE, which therefore says only that the handle was found.
  if (TCustomForm* form = dynamic_cast<TCustomForm*>(control); form && form->Visible() && form->WindowEnabled())
    Application().SetActiveForm(form);
  return TRUE;
}

BOOL SetForegroundWindow(HWND window) { return BringWindowToTop(window); }

HWND GetActiveWindow() {
  TCustomForm* form = Application().ActiveForm();
  return form && form->HandleAllocated() ? form->Handle() : 0;
}

HWND SetActiveWindow(HWND window) {
  // Must be read before the activation, which can change the active form.
  HWND previous = GetActiveWindow();
  BringWindowToTop(window);
  return previous;
}

HWND GetFocus() {
  TWinControl* focused = FocusedControl();
  return focused && focused->HandleAllocated() ? focused->Handle() : 0;
}

HWND SetFocus(HWND window) {
  HWND previous = GetFocus();
  TWinControl* control = Window(window);
  if (!control) return 0;
  // A control that cannot take the focus is skipped without an error; the caller still gets the
  // previous focus handle.
  if (control->CanFocus()) control->SetFocus();
  return previous;
}

}  // namespace ui
