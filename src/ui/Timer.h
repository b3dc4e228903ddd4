// TTimer: OnTimer every Interval milliseconds while Enabled, run by the
// application's message loop.
#pragma once

#include <cstdint>

#include "ui/Component.h"
#include "ui/Messages.h"
#include "ui/Strings.h"

namespace ui {

class TTimer : public TComponent {
  UI_CLASS(TTimer)
 public:
  TTimer();
  ~TTimer() override;

  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool enabled);
  UINT Interval() const { return FInterval; }
  void SetInterval(UINT interval);

  TNotifyEvent OnTimer;

 private:
  void UpdateTimer();
  bool FEnabled = true;
  UINT FInterval = 1000;
  std::uintptr_t FTimerId = 0;
};

}  // namespace ui
