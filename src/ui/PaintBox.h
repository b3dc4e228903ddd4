// TPaintBox: an area that its OnPaint handler draws on the canvas.
#pragma once

#include "ui/Control.h"

namespace ui {

class TPaintBox : public TGraphicControl {
  UI_CLASS(TPaintBox)
 public:
  TPaintBox();
  TNotifyEvent OnPaint;

 protected:
  void Paint() override;
};

}  // namespace ui
