// TPanel: a container with raised or lowered bevels and a centred caption.
// Aligned children keep inside the border and the bevels.
#pragma once

#include "ui/Control.h"
#include "ui/Forms.h"

namespace ui {

// Declares the panel's settings, with plain inline getters and setters that refresh the control
// when a value really changes. The protected overrides pass these settings on to window creation,
// child alignment and painting. TPanel takes all of this over and declares nothing beyond its
// UI_CLASS line.
enum TBevelCut { bvNone, bvLowered, bvRaised, bvSpace };

class TCustomPanel : public TCustomControl {
  UI_CLASS(TCustomPanel)
 public:
  TCustomPanel();

  TBevelCut BevelInner() const { return FBevelInner; }
  void SetBevelInner(TBevelCut cut);
  TBevelCut BevelOuter() const { return FBevelOuter; }
  void SetBevelOuter(TBevelCut cut);
  int BevelWidth() const { return FBevelWidth; }
  void SetBevelWidth(int width);
  int BorderWidth() const { return FBorderWidth; }
  void SetBorderWidth(int width);
  TBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TBorderStyle style);
  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment alignment);

 protected:
  TRect NonClientInsets() const override;
  TRect AdjustClientRect(TRect rect) const override;
  void Paint() override;
  void CreateParams(TCreateParams& params) override;
  void TextChanged() override { Invalidate(); }

 private:
  // For changes that alter the room left for children; a change that only affects the caption
  // needs no more than Invalidate.
  void Restyle();
  TBevelCut FBevelInner = bvNone;
  TBevelCut FBevelOuter = bvRaised;
  int FBevelWidth = 1;
  int FBorderWidth = 0;
  TBorderStyle FBorderStyle = bsNone;
  TAlignment FAlignment = taCenter;
};

class TPanel : public TCustomPanel {
  UI_CLASS(TPanel)
};

}  // namespace ui
