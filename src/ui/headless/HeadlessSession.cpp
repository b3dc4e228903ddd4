// A headless run for a test.
#include "ui/headless/HeadlessSession.h"

#include "ui/Application.h"
#include "ui/ClassLibrary.h"

namespace ui {

namespace {

// Swaps the headless widgetset in for an object's lifetime. Install and the destructor both reset
// the application before changing widgetsets.
HeadlessWidgetset* Install(std::unique_ptr<Widgetset>& previous) {
  ResetApplication();
  auto widgetset = std::make_unique<HeadlessWidgetset>();
  HeadlessWidgetset* installed = widgetset.get();
  previous = InstallWidgetset(std::move(widgetset));
  return installed;
}

}  // namespace

// FPrevious must stay declared before FWidgetset, because Install fills it while FWidgetset is
// being initialised.
HeadlessSession::HeadlessSession() : FWidgetset(Install(FPrevious)), FDriver(*FWidgetset) {
  RegisterStandardClasses();
}

HeadlessSession::~HeadlessSession() {
  ResetApplication();
  InstallWidgetset(std::move(FPrevious));
}

}  // namespace ui
