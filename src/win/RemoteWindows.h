// Windows of other processes, as user32 reaches them: a window handle that
// lives in another process (the loader's window, a debugger's) takes
// SendMessage, SendNotifyMessage and PostMessage; and a message-only window
// of this process that other processes reach by its handle, whose messages
// its owner dispatches. Messages carry their numbers; WM_COPYDATA carries
// the bytes it points to, copied as Windows copies them between processes.
// The user interface's own windows never come here: ui/WindowApi.h hands on
// only the handles that are not its own.
#pragma once

#include <functional>
#include <memory>

#include "win/WindowTransport.h"

namespace win {

constexpr UINT WM_COPYDATA = 0x004A;
constexpr UINT WM_USER = 0x0400;

struct COPYDATASTRUCT {
  ULONG_PTR dwData = 0;
  DWORD cbData = 0;
  const void* lpData = nullptr;
};

// The most bytes one WM_COPYDATA carries to another process.
constexpr DWORD MaxCopyDataSize = 16u << 20;

// Sent to window and answered before it returns; 0 on failure, with the
// last error set: ERROR_INVALID_WINDOW_HANDLE for a window that does not
// exist or whose process has gone, ERROR_ACCESS_DENIED for another user's,
// ERROR_BROKEN_PIPE when the window's end closed without an answer (it
// refused the message, or its process ended meanwhile), ERROR_TIMEOUT when
// the window's queue stayed full. For WM_COPYDATA lParam points to a
// COPYDATASTRUCT.
LRESULT SendMessage(HWND window, UINT msg, WPARAM wParam, LPARAM lParam);
// On its way when they return; the window's answer is not waited for.
// WM_COPYDATA fails with ERROR_MESSAGE_SYNC_ONLY: its data would have to
// outlive the call.
BOOL SendNotifyMessage(HWND window, UINT msg, WPARAM wParam, LPARAM lParam);
BOOL PostMessage(HWND window, UINT msg, WPARAM wParam, LPARAM lParam);

// The procedure of a message window. For WM_COPYDATA, lParam points to a
// COPYDATASTRUCT that lives for the call.
using WNDPROC = std::function<LRESULT(HWND window, UINT msg, WPARAM wParam, LPARAM lParam)>;

// A message-only window of this process. Messages from other processes wait
// until the owner calls DispatchMessages; a message this process sends (or
// notifies) to its own window calls the procedure at once, as Windows does
// on the window's own thread. Destroying the window ends it for everybody.
class TMessageWindow {
 public:
  TMessageWindow(std::unique_ptr<TWindowPort> port, WNDPROC procedure);
  TMessageWindow(const TMessageWindow&) = delete;
  TMessageWindow& operator=(const TMessageWindow&) = delete;
  ~TMessageWindow();

  HWND Handle() const { return Port->Handle(); }
  // Waits up to milliseconds (INFINITE: without a limit) for a message, then
  // calls the procedure for it and for every other one that has arrived by
  // then. Returns how many it dispatched (0 when the time ran out). An
  // exception of the procedure passes through; the sender of that message
  // gets no answer.
  DWORD DispatchMessages(DWORD milliseconds);
  // The procedure for one message, now.
  LRESULT Perform(UINT msg, WPARAM wParam, LPARAM lParam);

 private:
  LRESULT Dispatch(const TWindowMessage& message);

  std::unique_ptr<TWindowPort> Port;
  WNDPROC Procedure;
};

// A new message window; null with the last error set when the process has
// no window transport or the transport cannot make one.
std::unique_ptr<TMessageWindow> CreateMessageWindow(WNDPROC procedure);

}  // namespace win
