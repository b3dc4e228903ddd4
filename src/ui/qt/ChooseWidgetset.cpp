// Qt or headless, by the host's environment.
#include "ui/qt/ChooseWidgetset.h"

#include <QtGlobal>

#include "ui/headless/HeadlessWidgetset.h"
#include "ui/qt/QtWidgetset.h"

namespace ui {

// Chooses the widgetset from environment variables alone: one non-empty variable of the three is
// enough for Qt, and no connection to a display is tried.
bool QtDisplayAvailable() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
    if (!qEnvironmentVariableIsEmpty(name)) return true;
  return false;
}

std::unique_ptr<Widgetset> ChooseWidgetset(win::UINT codePage) {
  if (QtDisplayAvailable()) return std::make_unique<QtWidgetset>(codePage);
  return std::make_unique<HeadlessWidgetset>();
}

}  // namespace ui
