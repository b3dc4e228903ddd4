// The timer service.
#include "ui/Timers.h"

#include <algorithm>
#include <vector>

#include "ui/Control.h"
#include "ui/Widgetset.h"
#include "ui/WindowApi.h"
#include "win/LastError.h"

namespace ui {

namespace {

// Keeps window and callback timers in one unsorted list, told apart by a zero Window. Both setters
// go through Arm, which stamps Due from the widgetset's clock and replaces an entry with the same
// window and id. FireDueTimer picks the earliest entry, rearms it and fires it, one per call;
// TimeToNextTimer tells how long nothing will be due.
struct Timer {
  HWND Window = 0;  // 0 for a callback timer
  std::uintptr_t Id = 0;
  UINT Elapse = 0;
  DWORD Due = 0;
  std::function<void()> Callback;
};

std::vector<Timer> Timers;
std::uintptr_t NextCallbackId = 1;

DWORD Now() { return CurrentWidgetset().TickCount(); }

// Due times wrap with the clock, as GetTickCount does.
std::int32_t Until(DWORD due, DWORD now) { return static_cast<std::int32_t>(due - now); }

void Arm(Timer timer) {
  // An elapse of 0 counts as 1. The sum may wrap: 0xFFFFFFFE plus 5 gives 3, and Until still finds
  // 5 left.
  timer.Due = Now() + std::max<UINT>(timer.Elapse, 1);
  auto it = std::find_if(Timers.begin(), Timers.end(),
                         [&](const Timer& t) { return t.Window == timer.Window && t.Id == timer.Id; });
  if (it != Timers.end()) *it = std::move(timer);
  else Timers.push_back(std::move(timer));
}

}  // namespace

std::uintptr_t SetTimer(HWND window, std::uintptr_t id, UINT elapse) {
  if (!FindControl(window)) {
    win::SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  Arm({window, id, elapse, 0, nullptr});
  return id;
}

BOOL KillTimer(HWND window, std::uintptr_t id) {
  auto it = std::find_if(Timers.begin(), Timers.end(), [&](const Timer& t) { return t.Window == window && t.Id == id; });
  if (it == Timers.end()) return FALSE;
  Timers.erase(it);
  return TRUE;
}

std::uintptr_t SetCallbackTimer(UINT elapse, std::function<void()> callback) {
  std::uintptr_t id = NextCallbackId++;
  Arm({0, id, elapse, 0, std::move(callback)});
  return id;
}

void KillCallbackTimer(std::uintptr_t id) { KillTimer(0, id); }

void KillTimersOf(HWND window) {
  // Callback timers all have window 0, so a zero handle must not match them.
  std::erase_if(Timers, [&](const Timer& t) { return t.Window == window && window != 0; });
}

bool FireDueTimer() {
  if (Timers.empty()) return false;
  DWORD now = Now();
  auto due = std::min_element(Timers.begin(), Timers.end(),
                              [&](const Timer& a, const Timer& b) { return Until(a.Due, now) < Until(b.Due, now); });
  if (Until(due->Due, now) > 0) return false;
  // Copied because the handler may set or kill timers, which can move or erase the entry behind
  // due.
  Timer fired = *due;
  // The next period counts from now: a late loop does not get a burst of ticks.
  due->Due = now + std::max<UINT>(due->Elapse, 1);
  if (fired.Window == 0) fired.Callback();
  else SendMessage(fired.Window, WM_TIMER, fired.Id, 0);
  return true;
}

std::optional<DWORD> TimeToNextTimer() {
  if (Timers.empty()) return std::nullopt;
  DWORD now = Now();
  std::int32_t best = Until(Timers.front().Due, now);
  for (const Timer& t : Timers) best = std::min(best, Until(t.Due, now));
  // An overdue timer has a negative distance, which would turn into a huge wait if cast.
  return best <= 0 ? 0u : static_cast<DWORD>(best);
}

void ResetTimers() { Timers.clear(); }

}  // namespace ui
