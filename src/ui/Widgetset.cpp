// The installed widgetset.
#include "ui/Widgetset.h"

#include <stdexcept>

namespace ui {

namespace {
// Owns the widgetset of the process and lends it out by reference.
std::unique_ptr<Widgetset> Installed;
}

std::unique_ptr<Widgetset> InstallWidgetset(std::unique_ptr<Widgetset> widgetset) {
  // After the swap the parameter holds the previous widgetset, null if there was none.
  std::swap(Installed, widgetset);
  return widgetset;
}

Widgetset& CurrentWidgetset() {
  if (!Installed) throw std::logic_error("No widgetset is installed");
  return *Installed;
}

bool WidgetsetInstalled() { return Installed != nullptr; }

int GetSystemMetrics(int index) { return CurrentWidgetset().GetSystemMetrics(index); }

}  // namespace ui
