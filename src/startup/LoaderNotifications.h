// What the engine tells the loader that started it, through the loader's
// window (LoaderWindow, a window of the loader's process): the language it
// activated, without waiting, and at the end of a run that needs a restart,
// the request that the loader restart Windows once the engine has ended,
// waiting until the loader has taken it. The loader (tools/cvload) reads
// the same numbers from here.
#pragma once

#include "win/RemoteWindows.h"

namespace startup {

constexpr win::UINT LoaderMessage = win::WM_USER + 150;
// wParam of LoaderMessage; lParam is 0 with the restart request and the
// index of the language entry with the language notification.
constexpr win::WPARAM LoaderRestartRequest = 10000;
constexpr win::WPARAM LoaderLanguageActivated = 10001;

// Fills the hooks of both notifications that nobody has set (a layer or a
// test may have its own): they reach LoaderWindow whenever a run is in
// LoaderMode, and do nothing otherwise. A loader window that is gone or
// refuses does not stop the run.
void ConnectLoaderNotifications();

}  // namespace startup
