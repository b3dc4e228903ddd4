// TNewProgressBar: the 32-bit range mapped onto the progress window's.
#include "controls/NewProgressBar.h"

#include <algorithm>

#include "ui/SystemMetrics.h"
#include "ui/Widgetset.h"
#include "ui/WindowApi.h"
#include "ui/WindowStyles.h"
#include "ui/graphics/FrameControl.h"
#include "ui/graphics/PaintDevice.h"

namespace controls {

using namespace ui;

namespace {

// Scales a 32-bit position to the 0..65535 range of the progress window, and plays that window as
// well. The setters clamp and store the position, ApplyPosition scales it and sends PBM_SETPOS,
// and WndProc keeps the window's own range and position, from which PaintWindow draws the bar.
// Until a handle exists the position is only stored; CreateWnd sends it once the range is set.
constexpr int WindowRange = 65535;

}  // namespace

int ProgressWindowPosition(std::int32_t position, std::int32_t min, std::int32_t max) {
  std::int64_t number = (static_cast<std::int64_t>(position) - min) * WindowRange;
  std::int64_t denominator = static_cast<std::int64_t>(max) - min;
  // With Min equal to Max the window receives -1 and clamps it to its lower bound, so the bar is
  // empty.
  if (denominator == 0) return -1;
  bool negative = (number < 0) != (denominator < 0);
  std::int64_t magnitude = number < 0 ? -number : number;
  std::int64_t divisor = denominator < 0 ? -denominator : denominator;
  // Adding half the divisor rounds to the nearest value, halves away from zero: position 1 in 0..2
  // gives (65535 + 1) / 2 = 32768.
  std::int64_t quotient = (magnitude + divisor / 2) / divisor;
  return static_cast<int>(negative ? -quotient : quotient);
}

TNewProgressBar::TNewProgressBar() { SetBounds(0, 0, 150, GetSystemMetrics(SM_CYVSCROLL)); }

void TNewProgressBar::CreateParams(TCreateParams& params) {
  InitCommonControls();
  TWinControl::CreateParams(params);
  params.WinClassName = PROGRESS_CLASS;
  params.Style |= PBS_SMOOTH;
}

void TNewProgressBar::CreateWnd() {
  TWinControl::CreateWnd();
  // The range must precede the position: against the initial window range of 0..100, a scaled
  // position would be cut to 100.
  SendMessage(Handle(), PBM_SETRANGE, 0, MAKELPARAM(0, WindowRange));
  SetPosition(FPosition);
}

void TNewProgressBar::SetMin(std::int32_t min) {
  FMin = min;
  // Clamps the stored position to the new bound; moving the bound back later does not restore the
  // old position.
  SetPosition(FPosition);
}

void TNewProgressBar::SetMax(std::int32_t max) {
  FMax = max;
  SetPosition(FPosition);
}

void TNewProgressBar::SetPosition(std::int32_t position) {
  if (position < FMin)
    position = FMin;
  else if (position > FMax)
    position = FMax;
  FPosition = position;
  ApplyPosition();
}

void TNewProgressBar::ApplyPosition() {
  if (!HandleAllocated()) return;
  int shown = ProgressWindowPosition(FPosition, FMin, FMax);
  SendMessage(Handle(), PBM_SETPOS, static_cast<WPARAM>(static_cast<std::intptr_t>(shown)), 0);
}

// The progress window: it keeps its range and a position clamped into it.
void TNewProgressBar::WndProc(TMessage& message) {
  switch (message.Msg) {
    case PBM_SETRANGE:
      // The result is the previous range, so it is built before the fields are overwritten.
      message.Result = MAKELPARAM(static_cast<WORD>(FWindowMin), static_cast<WORD>(FWindowMax));
      FWindowMin = LOWORD(static_cast<std::uintptr_t>(message.LParam));
      FWindowMax = HIWORD(static_cast<std::uintptr_t>(message.LParam));
      // std::clamp needs its low bound not above its high one; the inner max ensures that even for
      // a reversed range.
      FWindowPosition = std::clamp(FWindowPosition, FWindowMin, std::max(FWindowMin, FWindowMax));
      PeerChanged(PeerProgress);
      Invalidate();
      return;
    case PBM_SETPOS: {
      int position = static_cast<int>(static_cast<std::intptr_t>(message.WParam));
      message.Result = FWindowPosition;
      FWindowPosition = std::clamp(position, FWindowMin, std::max(FWindowMin, FWindowMax));
      PeerChanged(PeerProgress);
      Invalidate();
      return;
    }
    case PBM_GETRANGE:
      message.Result = message.WParam ? FWindowMin : FWindowMax;
      return;
    case PBM_GETPOS:
      message.Result = FWindowPosition;
      return;
    default:
      TWinControl::WndProc(message);
  }
}

// The classic smooth bar: a sunken frame and, one pixel inside it, the
// share done filled from the left in the highlight colour.
void TNewProgressBar::PaintWindow(PaintDevice& device) {
  TCanvas canvas(&device);
  TRect rect = ClientRect();
  canvas.Brush().SetColor(clBtnFace);
  canvas.FillRect(rect);
  canvas.DrawEdge(rect, BDR_SUNKENOUTER, BF_RECT | BF_ADJUST);
  InflateRect(rect, -1, -1);
  int range = FWindowMax - FWindowMin;
  if (range > 0 && rect.Width() > 0) {
    TRect bar = rect;
    // Multiplies in 64 bits before dividing, and rounds down: position 32768 of 65535 in a width
    // of 100 fills 50 pixels.
    std::int64_t done = static_cast<std::int64_t>(FWindowPosition - FWindowMin) * rect.Width() / range;
    bar.Right = rect.Left + static_cast<int>(done);
    canvas.Brush().SetColor(clHighlight);
    canvas.FillRect(bar);
  }
  TWinControl::PaintWindow(device);
}

}  // namespace controls
