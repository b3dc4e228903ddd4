// Links: HYPERLINK field instructions and web addresses found in text.
#include "ui/richtext/LinkDetection.h"

#include <gtest/gtest.h>

#include "ui/richtext/DocumentDescription.h"

namespace {

using namespace ui::richtext;

// The function returns only an address that can be opened, so an instruction of another field
// type, or one that names just a bookmark, gives an empty string. The field word matches in either
// case, and blanks around it do not count.
TEST(HyperlinkFieldTarget, Instructions) {
  struct Case {
    const char* Instruction;
    const char* Target;
  };
  // The \o and \t switches take the quoted string after them, so the tip and "_blank" are passed
  // over, while \h takes none and the string behind it is the target. The argument of \l is a
  // bookmark and never the target. Inside quotes a doubled backslash stands for one, and a missing
  // closing quote ends the argument at the end of the instruction.
  const Case cases[] = {
      {R"(HYPERLINK "https://example.com/a b")", "https://example.com/a b"},
      {R"( hyperlink   http://x.example/ )", "http://x.example/"},
      {R"(HYPERLINK \o "A tip" \t "_blank" "http://y.example/")", "http://y.example/"},
      {R"(HYPERLINK \h "http://z.example/")", "http://z.example/"},
      {R"(HYPERLINK "C:\\Program Files\\readme.txt")", R"(C:\Program Files\readme.txt)"},
      {R"(HYPERLINK \l "section2")", ""},
      {R"(HYPERLINK "http://a.example/" \l "part")", "http://a.example/"},
      {R"(HYPERLINK)", ""},
      {R"(HYPERLINK "unterminated)", "unterminated"},
      {R"(PAGE \* MERGEFORMAT)", ""},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(HyperlinkFieldTarget(c.Instruction), c.Target) << c.Instruction;
}

// The text goes in as one unformatted run, so each bar in the result marks a split that DetectUrls
// made.
std::string Detected(const std::string& text) {
  RichParagraph paragraph;
  paragraph.Runs.push_back(RichRun{});
  paragraph.Runs[0].Text = text;
  DetectUrls(paragraph);
  return cvtest::Describe(paragraph);
}

TEST(DetectUrls, Addresses) {
  struct Case {
    const char* Text;
    const char* Expected;
  };
  const Case cases[] = {
      {"http://example.com", "{->http://example.com}http://example.com"},
      {"Visit https://example.com/path?q=1#f now",
       "Visit |{->https://example.com/path?q=1#f}https://example.com/path?q=1#f| now"},
      {"HTTP://EXAMPLE.COM", "{->HTTP://EXAMPLE.COM}HTTP://EXAMPLE.COM"},
      {"www.example.org", "{->http://www.example.org}www.example.org"},
      {"mail mailto:sales@example.com.", "mail |{->mailto:sales@example.com}mailto:sales@example.com|."},
      {"(see www.example.org)", "(see |{->http://www.example.org}www.example.org|)"},
      {"http://en.example.org/wiki/A_(b)", "{->http://en.example.org/wiki/A_(b)}http://en.example.org/wiki/A_(b)"},
      {"\"http://q.example/\"", "\"|{->http://q.example/}http://q.example/|\""},
      {"<http://a.example/>,", "<|{->http://a.example/}http://a.example/|>,"},
      {"\u201chttp://a.example/\u201d", "\u201c|{->http://a.example/}http://a.example/|\u201d"},
      {"two http://a.example and www.b.example",
       "two |{->http://a.example}http://a.example| and |{->http://www.b.example}www.b.example"},
      {"http:// alone", "http:// alone"},
      {"www.", "www."},
      {"xhttp://inside.example", "xhttp://inside.example"},
      {"awww.example.com", "awww.example.com"},
      {"http://a.example/\tnext", "{->http://a.example/}http://a.example/|\tnext"},
      {"no links here", "no links here"},
  };
  for (const Case& c : cases) EXPECT_EQ(Detected(c.Text), c.Expected) << c.Text;
}

TEST(DetectUrls, LeavesExistingLinksAlone) {
  RichParagraph paragraph;
  paragraph.Runs.resize(2);
  paragraph.Runs[0].Text = "www.shown.example";
  paragraph.Runs[0].Link = "http://target.example/";
  paragraph.Runs[1].Text = " and www.other.example";
  DetectUrls(paragraph);
  EXPECT_EQ(cvtest::Describe(paragraph),
            "{->http://target.example/}www.shown.example| and |{->http://www.other.example}www.other.example");
}

}  // namespace
