// Our reader of rich text (RTF) as license and information texts carry it:
// groups, the font and colour tables, character and paragraph formatting,
// bullets, \'hh and \uN characters, HYPERLINK fields and web addresses. What
// it does not understand it skips, as rich text demands; what is not rich
// text, or is damaged, it rejects with ERtfError so that the caller can show
// the input as plain text instead.
#pragma once

#include <cstddef>
#include <string_view>

#include "ui/richtext/RichDocument.h"
#include "ui/richtext/RtfTokenizer.h"

namespace ui::richtext {

// Larger input is refused rather than read into an unbounded model.
constexpr std::size_t MaxRtfSize = 16 * 1024 * 1024;
// Deepest nesting of groups the reader follows.
constexpr std::size_t MaxRtfGroupDepth = 256;

// Whether the text announces rich text ("{\rtf" at its very start).
bool LooksLikeRtf(std::string_view text);

// Reads a whole rich text document. Throws ERtfError when the text is not rich
// text, ends inside a group, nests too deeply, is too large or holds a
// malformed token.
RichDocument ReadRtf(std::string_view rtf);

}  // namespace ui::richtext
