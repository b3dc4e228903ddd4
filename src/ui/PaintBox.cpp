// TPaintBox: OnPaint on the canvas.
#include "ui/PaintBox.h"

namespace ui {

TPaintBox::TPaintBox() { SetBounds(0, 0, 105, 105); }

void TPaintBox::Paint() {
  if (OnPaint) OnPaint(this);
}

}  // namespace ui
