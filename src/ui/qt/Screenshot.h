// Screenshots of the model's windows through their Qt widgets: a form's
// client area with all its children as they are painted now. Works on the
// offscreen platform too, which is how the tests look at forms.
#pragma once

#include <string>

#include <QImage>

namespace ui {

class TWinControl;

// The control's window as an image; a null image when it has no Qt widget
// (no handle yet, or another widgetset).
QImage GrabControl(TWinControl& control);
// Writes GrabControl as a PNG file at a host path (UTF-8), replacing it
// whole or not at all; false when there is nothing to grab or writing failed.
bool SaveScreenshot(TWinControl& control, const std::string& hostFileName);

}  // namespace ui
