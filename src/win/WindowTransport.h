// How window messages reach the windows of other processes: the backend's
// side of win/RemoteWindows.h. A process has at most one transport, which
// the backend installs (the prefix backend: a local socket per window,
// win/prefix/WindowSockets.h); without one no window of another process can
// be reached and none can be offered to them.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "win/Types.h"

namespace win {

// Window handles are 32-bit numbers, as everywhere in the engine; the
// message parameters are wide enough for the pointers some messages carry.
using HWND = HANDLE;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;
using ULONG_PTR = std::uintptr_t;

// One message as it crosses to another process: numbers only, and for
// WM_COPYDATA the copied bytes (LParam is then 0: a pointer means nothing
// over there).
struct TWindowMessage {
  UINT Msg = 0;
  WPARAM WParam = 0;
  LPARAM LParam = 0;
  ULONG_PTR CopyDataKind = 0;  // COPYDATASTRUCT.dwData
  std::string CopyData;        // the bytes COPYDATASTRUCT.lpData points to
  friend bool operator==(const TWindowMessage&, const TWindowMessage&) = default;
};

// The receiving end of one window, owned by the process that offers it.
// Dropping it ends the window: messages to it fail from then on.
class TWindowPort {
 public:
  TWindowPort() = default;
  TWindowPort(const TWindowPort&) = delete;
  TWindowPort& operator=(const TWindowPort&) = delete;
  virtual ~TWindowPort() = default;

  virtual HWND Handle() const = 0;
  // Waits up to milliseconds (INFINITE: without a limit) for the first
  // message, then hands it and every other one that has arrived by then to
  // handler, whose result goes back to a sender that waits for it. Returns
  // how many messages it handed over; what was refused counts for nothing.
  virtual DWORD Receive(DWORD milliseconds, const std::function<LRESULT(const TWindowMessage&)>& handler) = 0;
};

class TWindowTransport {
 public:
  TWindowTransport() = default;
  TWindowTransport(const TWindowTransport&) = delete;
  TWindowTransport& operator=(const TWindowTransport&) = delete;
  virtual ~TWindowTransport() = default;

  // Delivers message to the window of another process. With result, waits
  // for the window's answer; without, returns once the message is on its
  // way. FALSE with the last error set: ERROR_INVALID_WINDOW_HANDLE when no
  // such window exists, ERROR_ACCESS_DENIED when it belongs to another user.
  virtual BOOL Deliver(HWND window, const TWindowMessage& message, LRESULT* result) = 0;
  // A new window that other processes reach by its handle; null with the
  // last error set.
  virtual std::unique_ptr<TWindowPort> OpenPort() = 0;
};

// The process-wide transport; installing one returns the one it replaces.
std::unique_ptr<TWindowTransport> InstallWindowTransport(std::unique_ptr<TWindowTransport> transport);
// Null when none is installed.
TWindowTransport* CurrentWindowTransport();

}  // namespace win
