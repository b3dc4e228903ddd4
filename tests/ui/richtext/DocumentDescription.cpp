// The compact form of rich documents used by the reader tests.
#include "ui/richtext/DocumentDescription.h"

#include <cstdio>
#include <vector>

namespace cvtest {

using namespace ui::richtext;

namespace {

// Turns a rich document into one line of text that a test can compare with a literal. Paragraphs
// are joined by " / " and the runs of a paragraph by "|". Attributes come before the text they
// apply to, in angle brackets for a paragraph and in braces for a run. Only what differs from the
// defaults is listed, in a fixed order, so plain text stays plain.
void AddAttribute(std::string& attributes, const std::string& attribute) {
  if (!attributes.empty()) attributes += ' ';
  attributes += attribute;
}

std::string DescribeRun(const RichRun& run) {
  std::string attributes;
  if (run.Bold) AddAttribute(attributes, "b");
  if (run.Italic) AddAttribute(attributes, "i");
  if (run.Underline) AddAttribute(attributes, "u");
  if (run.StrikeOut) AddAttribute(attributes, "s");
  if (!run.FontName.empty()) AddAttribute(attributes, run.FontName);
  if (run.FontHalfPoints != DefaultFontHalfPoints) AddAttribute(attributes, "fs" + std::to_string(run.FontHalfPoints));
  if (run.Color != ui::clWindowText) {
    // Room for "#", six hex digits and the terminating null: full red gives "#ff0000".
    char rgb[8];
    std::snprintf(rgb, sizeof rgb, "#%02x%02x%02x", ui::GetRValue(run.Color), ui::GetGValue(run.Color),
                  ui::GetBValue(run.Color));
    AddAttribute(attributes, rgb);
  }
  if (!run.Link.empty()) AddAttribute(attributes, "->" + run.Link);
  // A bold run "Title" with a link to "x" becomes "{b ->x}Title".
  return attributes.empty() ? run.Text : "{" + attributes + "}" + run.Text;
}

}  // namespace

std::string Describe(const RichParagraph& paragraph) {
  std::string attributes;
  switch (paragraph.Alignment) {
    case RichAlignment::Left: break;
    case RichAlignment::Center: AddAttribute(attributes, "center"); break;
    case RichAlignment::Right: AddAttribute(attributes, "right"); break;
    case RichAlignment::Justify: AddAttribute(attributes, "justify"); break;
  }
  // Zero is left out, but a negative value is written with its sign: a first line indent of -360
  // reads "fi-360".
  auto twips = [&](const char* name, int value) {
    if (value != 0) AddAttribute(attributes, name + std::to_string(value));
  };
  twips("li", paragraph.LeftIndent);
  twips("ri", paragraph.RightIndent);
  twips("fi", paragraph.FirstIndent);
  twips("sb", paragraph.SpaceBefore);
  twips("sa", paragraph.SpaceAfter);
  if (paragraph.Bullet)
    AddAttribute(attributes, paragraph.BulletText.empty() ? "bullet" : "bullet=" + paragraph.BulletText);
  // A centred paragraph with 120 before it and the runs "One" and bold "Two" reads "<center
  // sb120>One|{b}Two".
  std::string text = attributes.empty() ? "" : "<" + attributes + ">";
  for (std::size_t i = 0; i < paragraph.Runs.size(); ++i) {
    if (i > 0) text += '|';
    text += DescribeRun(paragraph.Runs[i]);
  }
  return text;
}

std::string Describe(const RichDocument& document) {
  std::string text;
  for (std::size_t i = 0; i < document.Paragraphs.size(); ++i) {
    // The separator depends on the index and not on the text so far, so an empty paragraph still
    // shows: "A", "" and "B" give "A /  / B".
    if (i > 0) text += " / ";
    text += Describe(document.Paragraphs[i]);
  }
  return text;
}

}  // namespace cvtest
