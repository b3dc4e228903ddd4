// A framework colour as a QColor: system colours resolved (the classic scheme).
#pragma once

#include <QColor>

#include "ui/graphics/Color.h"

namespace ui {

inline QColor QColorOf(TColor color) {
  TColor rgb = ColorToRGB(color);
  return QColor(GetRValue(rgb), GetGValue(rgb), GetBValue(rgb));
}

}  // namespace ui
