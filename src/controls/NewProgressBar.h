// TNewProgressBar: a smooth progress bar over the "msctls_progress32" window
// whose range is a full 32-bit Min..Max, mapped onto the window's 0..65535.
// The Installing page's gauge and the script progress page use it. The model
// also plays the progress window: it keeps the range and position that
// PBM_SETRANGE and PBM_SETPOS set, which is what a peer shows.
#pragma once

#include <cstdint>

#include "controls/CommCtrl.h"
#include "ui/Control.h"

namespace controls {

// Tells a peer that the window's range or position changed; it reads them
// back with PBM_GETRANGE and PBM_GETPOS.
constexpr unsigned PeerProgress = ui::PeerCustom;

class TNewProgressBar : public ui::TWinControl {
  UI_CLASS(TNewProgressBar)
 public:
  // 150 pixels wide, as high as a vertical scroll bar's arrow; Min 0, Max 100.
  TNewProgressBar();

  std::int32_t Min() const { return FMin; }
  // Stored as given (no check against Max); the position is applied again.
  void SetMin(std::int32_t min);
  std::int32_t Max() const { return FMax; }
  void SetMax(std::int32_t max);
  std::int32_t Position() const { return FPosition; }
  // Clamped to Min..Max, stored, and sent to the window as 0..65535.
  void SetPosition(std::int32_t position);

  // The progress window's state: its range (0..65535 once created) and the
  // position it shows within it.
  int WindowRangeMin() const { return FWindowMin; }
  int WindowRangeMax() const { return FWindowMax; }
  int WindowPosition() const { return FWindowPosition; }

  void PaintWindow(ui::PaintDevice& device) override;
  void WndProc(ui::TMessage& message) override;

 protected:
  void CreateParams(ui::TCreateParams& params) override;
  void CreateWnd() override;

 private:
  void ApplyPosition();

  std::int32_t FMin = 0;
  std::int32_t FMax = 100;
  std::int32_t FPosition = 0;
  int FWindowMin = 0;
  int FWindowMax = 100;
  int FWindowPosition = 0;
};

// MulDiv(position - min, 65535, max - min) as Windows rounds it, in 64 bits so
// that ranges wider than 2^31 do not overflow; -1 when max equals min.
int ProgressWindowPosition(std::int32_t position, std::int32_t min, std::int32_t max);

}  // namespace controls
