// The widgetset a program runs on: Qt when there is a screen to show
// windows on (DISPLAY or WAYLAND_DISPLAY set) or a Qt platform is named
// (QT_QPA_PLATFORM, e.g. offscreen), else the headless one, so the engine
// runs silently on a machine without a display. Install the result with
// ui::InstallWidgetset.
#pragma once

#include <memory>

#include "ui/Widgetset.h"
#include "win/Types.h"

namespace ui {

// From the host environment; a variable set to nothing counts as not set.
bool QtDisplayAvailable();
// codePage: the ANSI code page (win::GetACP()) the Qt widgetset converts text in.
std::unique_ptr<Widgetset> ChooseWidgetset(win::UINT codePage);

}  // namespace ui
