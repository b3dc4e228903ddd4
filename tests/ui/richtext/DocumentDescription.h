// A compact text form of a rich document, so that reader tests compare one
// line per case: paragraphs joined by " / ", a paragraph's non-default
// attributes in <...>, runs joined by "|", a run's non-default format in {...}.
// Example: <center bullet=•>{b Arial fs20 #ff0000 ->http://x}Bold|plain
#pragma once

#include <string>

#include "ui/richtext/RichDocument.h"

namespace cvtest {

std::string Describe(const ui::richtext::RichParagraph& paragraph);
std::string Describe(const ui::richtext::RichDocument& document);

}  // namespace cvtest
