// The timer service of the message loop: timers of windows (SetTimer) and of
// TTimer components, due times on the widgetset's clock, fired in order of
// due time, at most one WM_TIMER per timer per pass (as Windows coalesces).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "ui/Messages.h"

namespace ui {

// A timer that calls back instead of posting WM_TIMER (TTimer); returns its id.
std::uintptr_t SetCallbackTimer(UINT elapse, std::function<void()> callback);
void KillCallbackTimer(std::uintptr_t id);
// Removes the timers of a window that goes.
void KillTimersOf(HWND window);
// Fires the first due timer; false when none is due.
bool FireDueTimer();
// Milliseconds until the next timer is due (0: one is due); none without timers.
std::optional<DWORD> TimeToNextTimer();
// Forgets every timer (a new application object).
void ResetTimers();

}  // namespace ui
