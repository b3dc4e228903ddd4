// The Qt font engine: real fonts, measured by QFontMetrics. A TFont becomes a
// QFont in logical pixels at the framework's 96 pixels per inch, so a height
// of -11 is an 11-pixel em whatever the screen's resolution. Faces the
// machine lacks ("MS Sans Serif" on Linux) fall back by the font's pitch to
// the system's sans, serif or monospace face, as font matching does.
// Needs a QGuiApplication.
#pragma once

#include <QFont>

#include "ui/graphics/FontEngine.h"

namespace ui {

class QtFontEngine : public FontEngine {
 public:
  TTextMetrics Metrics(const TFont& font) const override;
  int TextWidth(const TFont& font, std::string_view text) const override;
  // On a QtPaintDevice the text is drawn by its painter; on any other device
  // (a TBitmap's) it is rendered aside and blended in through the device's
  // pixels, so what lies under the text shows through its anti-aliasing.
  void DrawTextRun(PaintDevice& device, TPoint at, std::string_view text, const TFont& font,
                   TColor rgb) const override;
  // Family names as the font database lists them, compared ignoring case.
  bool IsFontInstalled(const std::string& name) const override;
  // Steps over the double-byte characters of the code page text is converted in.
  std::size_t NextCharIndex(std::string_view text, std::size_t at) const override;

  static QFont ToQFont(const TFont& font);
};

}  // namespace ui
