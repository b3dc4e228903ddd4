// The headless font engine's 5 x 7 dot font: one glyph per printable ASCII
// character, rows top to bottom, bit 4 the leftmost column. Narrow
// characters keep to the two left columns so that they fit their advance.
#pragma once

#include <array>
#include <cstdint>

namespace ui {

using TDotGlyph = std::array<std::uint8_t, 7>;
constexpr int DotGlyphColumns = 5;
constexpr int DotGlyphRows = 7;

// The glyph of a character '!' to '~'; null for every other byte.
const TDotGlyph* DotGlyph(unsigned char character);

}  // namespace ui
