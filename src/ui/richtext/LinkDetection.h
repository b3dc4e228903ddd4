// Links in rich text: the target of a HYPERLINK field, and web addresses in
// the text marked as links the way a rich edit control's automatic URL
// detection marks them (http://, https://, www., mailto:).
#pragma once

#include <string>
#include <string_view>

#include "ui/richtext/RichDocument.h"

namespace ui::richtext {

// The address a HYPERLINK field instruction opens; empty for other fields and
// for links to a bookmark of the document itself (\l), which open nothing.
std::string HyperlinkFieldTarget(std::string_view instruction);

// Marks the web addresses in runs that are no link yet, splitting runs at the
// address bounds. An address starting with "www." opens with http:// before it.
void DetectUrls(RichParagraph& paragraph);

}  // namespace ui::richtext
