// The rich text model; see RichDocument.h.
#include "ui/richtext/RichDocument.h"

namespace ui::richtext {

// Compares the formats of runs and flattens the model to text, the document's plain text being
// built from that of its paragraphs.
bool RichRun::SameFormat(const RichRun& other) const {
  return FontName == other.FontName && FontHalfPoints == other.FontHalfPoints && Bold == other.Bold &&
         Italic == other.Italic && Underline == other.Underline && StrikeOut == other.StrikeOut &&
         Color == other.Color && Link == other.Link;
}

std::string RichParagraph::Text() const {
  std::string text;
  for (const RichRun& run : Runs) text += run.Text;
  return text;
}

std::string RichDocument::PlainText() const {
  std::string text;
  for (std::size_t i = 0; i < Paragraphs.size(); ++i) {
    // Goes between paragraphs only, so the text has no trailing line end: "a\nb" and "c" give
    // "a\r\nb\r\nc".
    if (i > 0) text += "\r\n";
    for (char c : Paragraphs[i].Text()) {
      if (c == '\n')
        text += "\r\n";
      else
        text.push_back(c);
    }
  }
  return text;
}

}  // namespace ui::richtext
