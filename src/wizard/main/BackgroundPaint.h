// What the background window paints: the header's two colours as a flat
// fill or a gradient of 64 bands, the application name in large shadowed
// type at the top left and the copyright text at the bottom right, in the
// active language's fonts.
#pragma once

#include <string>

#include "ui/graphics/Canvas.h"
#include "ui/graphics/Types.h"

namespace wizard {

// Paints all of client on canvas.
void PaintBackground(ui::TCanvas& canvas, const ui::TRect& client);

// Whether text holds a lead byte of a double-byte character of the system
// code page (such names are drawn without italics).
bool HasDoubleByteCharacters(const std::string& text);

}  // namespace wizard
