// Progress bars over QProgressBar.
#include "ui/qt/QtProgressBar.h"

#include <QProgressBar>

namespace ui {

// Mirrors in a QProgressBar the range and position that the control keeps. Changes that are
// neither passed to the base nor ignored make Apply ask the control for all three values again.
QtProgressBarPeer::QtProgressBarPeer(TWinControl& control)
    : QtWinControlPeer(control, new QProgressBar(QtParentWidgetFor(control))) {
  static_cast<QProgressBar*>(Widget())->setTextVisible(false);
}

void QtProgressBarPeer::Apply(unsigned what) {
  switch (what) {
    case PeerBounds:
    case PeerVisible:
    case PeerEnabled:
    case PeerFocus:
    case PeerZOrder:
      QtWinControlPeer::Apply(what);
      break;
    case PeerFont:
    case PeerColor:
      break;
    default:
      ApplyPosition();
  }
}

void QtProgressBarPeer::ApplyPosition() {
  auto& bar = static_cast<QProgressBar&>(*Widget());
  TWinControl& control = Control();
  int low = 0;
  int high = 0;
  int position = 0;
  // If the control throws at the first question, the zeros stand and the range becomes 0 to 100
  // below.
  CallModelFromQt([&] {
    low = static_cast<int>(control.Perform(PBM_GETRANGE, 1, 0));
    high = static_cast<int>(control.Perform(PBM_GETRANGE, 0, 0));
    position = static_cast<int>(control.Perform(PBM_GETPOS, 0, 0));
  });
  // A window that never got a range has Windows' default, 0 to 100.
  if (high <= low) {
    low = 0;
    high = 100;
  }
  bar.setRange(low, high);
  // QProgressBar ignores values outside its range, so 130 of 100 is shown as 100.
  bar.setValue(std::clamp(position, low, high));
}

}  // namespace ui
