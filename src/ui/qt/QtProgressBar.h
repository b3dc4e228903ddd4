// The peer of a control whose window class is "msctls_progress32" (the
// controls layer's progress bar): a QProgressBar that shows the window's
// range and position. The control keeps what the window would keep and
// answers for it: PBM_GETRANGE (wParam TRUE: the low limit, FALSE: the
// high one) and PBM_GETPOS; after PBM_SETRANGE or PBM_SETPOS it tells its
// peer with any PeerChange (PeerCustom), and the peer reads both again.
#pragma once

#include "ui/qt/QtControlPeer.h"

namespace ui {

inline constexpr const char* ProgressBarClassName = "msctls_progress32";

class QtProgressBarPeer : public QtWinControlPeer {
 public:
  explicit QtProgressBarPeer(TWinControl& control);

 protected:
  void Apply(unsigned what) override;
  bool MouseIsNative() const override { return false; }

 private:
  void ApplyPosition();
};

}  // namespace ui
