// The user32 calls of the Parts over the framework's windows: messages sent
// (handled at once, the result returned) and posted (queued for the message
// loop, in order), timers, and the window state queries and commands. A
// handle is a windowed control's (or the application window's); an unknown
// or freed handle fails as Windows does (ERROR_INVALID_WINDOW_HANDLE).
#pragma once

#include <string>
#include <vector>

#include "ui/Messages.h"

namespace ui {

constexpr win::DWORD ERROR_INVALID_WINDOW_HANDLE = 1400;

// Handled by the window's WndProc at once. HWND_BROADCAST: every top-level
// window, the result is 0. A handle that is none of ours is a window of
// another process (win/RemoteWindows.h); for one that does not exist either,
// the result is 0 with ERROR_INVALID_WINDOW_HANDLE.
LRESULT SendMessage(HWND window, UINT msg, WPARAM wParam, LPARAM lParam);
// SendMessage without the result: our own windows handle it at once, a
// window of another process gets it without our waiting for it.
BOOL SendNotifyMessage(HWND window, UINT msg, WPARAM wParam, LPARAM lParam);
// Queued for the message loop; FALSE for an unknown window. A window freed
// before its turn does not get it. HWND_BROADCAST: queued for every
// top-level window. A window of another process gets it in its own queue.
BOOL PostMessage(HWND window, UINT msg, WPARAM wParam, LPARAM lParam);
// Asks the message loop to end (TApplication::Terminate).
void PostQuitMessage(int exitCode);
// A window message number for name, the same for the same name (ignoring
// case), from 0xC000 on.
UINT RegisterWindowMessage(const std::string& name);

// WM_TIMER with wParam = id to window every elapse milliseconds, while the
// message loop runs; setting an existing id again restarts it. Returns id
// (0 for an unknown window).
std::uintptr_t SetTimer(HWND window, std::uintptr_t id, UINT elapse);
BOOL KillTimer(HWND window, std::uintptr_t id);

BOOL IsWindow(HWND window);
BOOL IsWindowVisible(HWND window);
BOOL IsWindowEnabled(HWND window);
BOOL EnableWindow(HWND window, BOOL enable);
// SW_HIDE / SW_SHOW... on the window itself, not the control's Visible
// property; returns whether it was visible before.
BOOL ShowWindow(HWND window, int command);
BOOL IsIconic(HWND window);
BOOL UpdateWindow(HWND window);
BOOL InvalidateRect(HWND window);
BOOL SetWindowText(HWND window, const std::string& text);
std::string GetWindowText(HWND window);

constexpr int GWL_STYLE = -16;
constexpr int GWL_EXSTYLE = -20;
// The window's current styles (WS_VISIBLE reflects ShowWindow).
LONG GetWindowLong(HWND window, int index);

constexpr UINT GW_OWNER = 4;
HWND GetWindow(HWND window, UINT command);
// The top-level windows, topmost first.
std::vector<HWND> EnumWindows();
HWND FindWindow(const std::string& className, const std::string& windowName);
BOOL BringWindowToTop(HWND window);
BOOL SetForegroundWindow(HWND window);
HWND GetActiveWindow();
HWND SetActiveWindow(HWND window);
HWND GetFocus();
HWND SetFocus(HWND window);

}  // namespace ui
