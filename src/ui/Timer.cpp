// TTimer over the message loop's timer service.
#include "ui/Timer.h"

#include "ui/Timers.h"

namespace ui {

// Keeps at most one callback timer per component: a changed setting kills the old timer and arms a
// new one, so the period starts over at that moment.
TTimer::TTimer() { UpdateTimer(); }

TTimer::~TTimer() {
  if (FTimerId) KillCallbackTimer(FTimerId);
}

void TTimer::SetEnabled(bool enabled) {
  if (enabled == FEnabled) return;
  FEnabled = enabled;
  UpdateTimer();
}

void TTimer::SetInterval(UINT interval) {
  if (interval == FInterval) return;
  FInterval = interval;
  UpdateTimer();
}

void TTimer::UpdateTimer() {
  if (FTimerId) KillCallbackTimer(FTimerId);
  // Zero means no timer, which the destructor checks.
  FTimerId = 0;
  if (FEnabled && FInterval > 0)
    FTimerId = SetCallbackTimer(FInterval, [this] {
      if (OnTimer) OnTimer(this);
    });
}

}  // namespace ui
