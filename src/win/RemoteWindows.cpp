// The user32 calls over windows of other processes, and the message windows
// of this one. The rules of the messages themselves (what WM_COPYDATA may
// carry, which calls may carry it) are kept here, once for every transport.
#include "win/RemoteWindows.h"

#include <map>

#include "win/ErrorCodes.h"
#include "win/LastError.h"

namespace win {

namespace {

// The message windows of this process, by handle.
std::map<HWND, TMessageWindow*>& OwnWindows() {
  static std::map<HWND, TMessageWindow*> windows;
  return windows;
}

BOOL Fail(DWORD error) {
  SetLastError(error);
  return FALSE;
}

// The message as it crosses: WM_COPYDATA's bytes copied out of the caller's
// memory. False with the last error set when its COPYDATASTRUCT is unusable.
bool CrossingMessage(UINT msg, WPARAM wParam, LPARAM lParam, TWindowMessage& message) {
  message.Msg = msg;
  message.WParam = wParam;
  if (msg != WM_COPYDATA) {
    message.LParam = lParam;
    return true;
  }
  const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
  if (!data || (data->cbData != 0 && !data->lpData) || data->cbData > MaxCopyDataSize)
    return Fail(ERROR_INVALID_PARAMETER);
  message.CopyDataKind = data->dwData;
  if (data->cbData != 0) message.CopyData.assign(static_cast<const char*>(data->lpData), data->cbData);
  return true;
}

TWindowTransport* Transport() {
  TWindowTransport* transport = CurrentWindowTransport();
  if (!transport) SetLastError(ERROR_INVALID_WINDOW_HANDLE);
  return transport;
}

// Sent or notified: to a window of this process the procedure runs at once,
// as on the window's own thread (waiting for an answer that only this thread
// could give would never end); to another process's through the transport.
BOOL DeliverNow(HWND window, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (window == 0) return Fail(ERROR_INVALID_WINDOW_HANDLE);
  TWindowMessage message;
  if (!CrossingMessage(msg, wParam, lParam, message)) return FALSE;
  if (auto own = OwnWindows().find(window); own != OwnWindows().end()) {
    const LRESULT answer = own->second->Perform(msg, wParam, lParam);
    if (result) *result = answer;
    return TRUE;
  }
  TWindowTransport* transport = Transport();
  return transport ? transport->Deliver(window, message, result) : FALSE;
}

}  // namespace

LRESULT SendMessage(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  return DeliverNow(window, msg, wParam, lParam, &result) ? result : 0;
}

BOOL SendNotifyMessage(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_COPYDATA) return Fail(ERROR_MESSAGE_SYNC_ONLY);
  return DeliverNow(window, msg, wParam, lParam, nullptr);
}

BOOL PostMessage(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_COPYDATA) return Fail(ERROR_MESSAGE_SYNC_ONLY);
  if (window == 0) return Fail(ERROR_INVALID_WINDOW_HANDLE);
  // Even to a window of this process: posted messages wait for the owner.
  TWindowMessage message;
  message.Msg = msg;
  message.WParam = wParam;
  message.LParam = lParam;
  TWindowTransport* transport = Transport();
  return transport ? transport->Deliver(window, message, nullptr) : FALSE;
}

TMessageWindow::TMessageWindow(std::unique_ptr<TWindowPort> port, WNDPROC procedure)
    : Port(std::move(port)), Procedure(std::move(procedure)) {
  OwnWindows()[Port->Handle()] = this;
}

TMessageWindow::~TMessageWindow() { OwnWindows().erase(Port->Handle()); }

DWORD TMessageWindow::DispatchMessages(DWORD milliseconds) {
  return Port->Receive(milliseconds, [this](const TWindowMessage& message) { return Dispatch(message); });
}

LRESULT TMessageWindow::Perform(UINT msg, WPARAM wParam, LPARAM lParam) {
  return Procedure(Handle(), msg, wParam, lParam);
}

LRESULT TMessageWindow::Dispatch(const TWindowMessage& message) {
  if (message.Msg != WM_COPYDATA) return Perform(message.Msg, message.WParam, message.LParam);
  const COPYDATASTRUCT data{message.CopyDataKind, static_cast<DWORD>(message.CopyData.size()),
                            message.CopyData.empty() ? nullptr : message.CopyData.data()};
  return Perform(message.Msg, message.WParam, reinterpret_cast<LPARAM>(&data));
}

std::unique_ptr<TMessageWindow> CreateMessageWindow(WNDPROC procedure) {
  TWindowTransport* transport = CurrentWindowTransport();
  if (!transport) {
    SetLastError(ERROR_NOT_SUPPORTED);
    return nullptr;
  }
  std::unique_ptr<TWindowPort> port = transport->OpenPort();
  if (!port) return nullptr;
  return std::make_unique<TMessageWindow>(std::move(port), std::move(procedure));
}

}  // namespace win
