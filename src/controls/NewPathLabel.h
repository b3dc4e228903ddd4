// TNewPathLabel: a label whose caption is a path, drawn shortened with
// "...\" (MinimizePath) so that it fits the label's width. The caption
// keeps the full path.
#pragma once

#include "ui/Label.h"

namespace controls {

class TNewPathLabel : public ui::TCustomLabel {
  UI_CLASS(TNewPathLabel)
 public:
  // Auto-size and accelerator characters off.
  TNewPathLabel();

  // The text Paint draws: the caption shortened to the label's width.
  std::string DisplayText();

 protected:
  void Paint() override;
};

}  // namespace controls
