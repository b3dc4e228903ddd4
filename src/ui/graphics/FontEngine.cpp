// The process-wide font engine; the headless one until a widgetset installs another.
#include "ui/graphics/FontEngine.h"

#include "ui/graphics/HeadlessFontEngine.h"

namespace ui {

namespace {

// Owns the one engine that all measuring goes through, created on first use and replaced by
// swapping.
std::unique_ptr<FontEngine>& InstalledEngine() {
  static std::unique_ptr<FontEngine> engine = std::make_unique<HeadlessFontEngine>();
  return engine;
}

}  // namespace

// Steps one byte, and stays at the end of the text.
std::size_t FontEngine::NextCharIndex(std::string_view text, std::size_t at) const {
  return at >= text.size() ? text.size() : at + 1;
}

std::unique_ptr<FontEngine> InstallFontEngine(std::unique_ptr<FontEngine> engine) {
  // Null is replaced before the swap, so CurrentFontEngine can dereference without a check.
  if (!engine) engine = std::make_unique<HeadlessFontEngine>();
  std::swap(InstalledEngine(), engine);
  return engine;
}

FontEngine& CurrentFontEngine() { return *InstalledEngine(); }

bool IsFontInstalled(const std::string& name) { return CurrentFontEngine().IsFontInstalled(name); }

}  // namespace ui
