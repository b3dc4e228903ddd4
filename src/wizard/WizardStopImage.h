// The Preparing page's error icon: a 16 x 16 stop sign on silver, the
// transparent colour, drawn here instead of carried as a file.
#pragma once

#include "ui/graphics/Bitmap.h"

namespace wizard {

// Makes bitmap the stop sign, transparent where it is silver.
void DrawStopImage(ui::TBitmap& bitmap);

}  // namespace wizard
