// One headless run for a test: installs the headless widgetset and a fresh
// application object, registers the framework's classes, and undoes it all
// at the end (the application's forms go first).
#pragma once

#include <memory>

#include "ui/headless/HeadlessDriver.h"
#include "ui/headless/HeadlessWidgetset.h"

namespace ui {

class HeadlessSession {
 public:
  HeadlessSession();
  ~HeadlessSession();
  HeadlessSession(const HeadlessSession&) = delete;
  HeadlessSession& operator=(const HeadlessSession&) = delete;

  HeadlessWidgetset& Widgets() { return *FWidgetset; }
  HeadlessDriver& Driver() { return FDriver; }

 private:
  std::unique_ptr<Widgetset> FPrevious;
  HeadlessWidgetset* FWidgetset;
  HeadlessDriver FDriver;
};

}  // namespace ui
