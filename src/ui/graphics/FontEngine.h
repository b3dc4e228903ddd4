// FontEngine: measures and draws text. The canvas lays text out (DrawText's
// line breaking, prefixes, tabs, alignment) over the metrics one engine
// gives, so layout is the same whichever engine is installed. The headless
// engine (HeadlessFontEngine.h) is installed from the start; a widgetset may
// install its own.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "ui/graphics/Color.h"
#include "ui/graphics/Types.h"

namespace ui {

class PaintDevice;
class TFont;

// GetTextMetrics' values that the framework uses, in pixels.
struct TTextMetrics {
  int Height = 0;           // line height (tmHeight = ascent + descent)
  int Ascent = 0;           // top of the cell to the baseline
  int Descent = 0;          // baseline to the bottom of the cell
  int InternalLeading = 0;  // Height minus the character height
  int AveCharWidth = 0;     // width of an average character; tab stops are 8 of them
  int MaxCharWidth = 0;
  int UnderlinePosition = 0;   // top of the underline, from the top of the cell
  int UnderlineThickness = 1;
};

class FontEngine {
 public:
  virtual ~FontEngine() = default;

  virtual TTextMetrics Metrics(const TFont& font) const = 0;
  // Width of one run of text (no prefix processing, a tab is a character).
  virtual int TextWidth(const TFont& font, std::string_view text) const = 0;
  // Draws a run through the device's primitives (see PaintDevice::DrawTextRun).
  virtual void DrawTextRun(PaintDevice& device, TPoint at, std::string_view text, const TFont& font,
                           TColor rgb) const = 0;
  // A face of this name exists (the system's font enumeration reports one).
  virtual bool IsFontInstalled(const std::string& name) const = 0;
  // Index of the character after the one at `at` in ANSI text: an engine that
  // knows the code page steps over double-byte characters whole.
  virtual std::size_t NextCharIndex(std::string_view text, std::size_t at) const;
};

// Installs an engine (null: the headless one again); returns the one replaced.
std::unique_ptr<FontEngine> InstallFontEngine(std::unique_ptr<FontEngine> engine);
// The installed engine; never absent.
FontEngine& CurrentFontEngine();
bool IsFontInstalled(const std::string& name);

}  // namespace ui
