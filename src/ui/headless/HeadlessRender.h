// Renders a window of the model into a bitmap, the way the headless runs
// show what a form looks like: the classic faces of the standard controls
// (buttons, check boxes, radio buttons, edits, lists, combo boxes) drawn
// here, everything else painted by the model itself (owner-drawn items,
// paint boxes, panels, labels, bevels). Hidden controls are left out.
#pragma once

#include "ui/Control.h"
#include "ui/graphics/Bitmap.h"

namespace ui {

// The client area of control (and its shown children) into bitmap, which is
// sized to it.
void RenderWindow(TWinControl& control, TBitmap& bitmap);

}  // namespace ui
