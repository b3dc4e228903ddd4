// DrawText's layout rules, independent of drawing: accelerator prefixes,
// hard line breaks, word breaking and tab expansion, over the installed font
// engine's widths.
//
// - Prefixes (unless DT_NOPREFIX): "&&" is a literal "&"; a single "&" is
//   dropped and marks the character after it as the accelerator (only the
//   first one counts; a final lone "&" is dropped); DT_HIDEPREFIX keeps the
//   processing but draws no underline.
// - Lines end at CR LF, CR or LF unless DT_SINGLELINE; a final line break
//   adds an empty last line. Text without characters has no lines.
// - DT_WORDBREAK (not with DT_SINGLELINE): a line is broken at the last run
//   of blanks before the text gets wider than the rectangle; the blanks at a
//   break are dropped; a word wider than the line alone is broken after the
//   last character that fits (at least one per line).
// - DT_EXPANDTABS: a tab advances to the next multiple of 8 average
//   character widths from the start of the line; otherwise a tab is measured
//   as a character.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "win/Types.h"

namespace ui {

class TFont;

struct TTextLine {
  std::string Text;  // prefixes resolved
  int Width = 0;
  // Byte range in Text of the underlined accelerator character; Begin == End when none.
  std::size_t AcceleratorBegin = 0;
  std::size_t AcceleratorEnd = 0;
};

struct TTextLayout {
  std::vector<TTextLine> Lines;
  int LineHeight = 0;
  int Width = 0;   // of the widest line
  int Height = 0;  // Lines.size() x LineHeight
};

TTextLayout LayoutText(std::string_view text, const TFont& font, int maxWidth, win::UINT format);

// Width of a prefix-free line; with tabs expanded when expandTabs.
int LineWidth(const TFont& font, std::string_view line, bool expandTabs);

}  // namespace ui
