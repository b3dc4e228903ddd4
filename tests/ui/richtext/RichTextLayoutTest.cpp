// Rich text laid out in lines over the headless font engine, whose metrics
// are documented: at 12 points (fs24) a line is 19 pixels high, 'a' to 'h'
// advance 8, 'i' and blanks 4, capitals 9.
#include "ui/richtext/RichTextLayout.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "ui/graphics/Bitmap.h"
#include "ui/graphics/RasterDevice.h"
#include "ui/richtext/RtfReader.h"

namespace {

using namespace ui::richtext;
using ui::Rect;
using ui::TRect;

// This holds for fs24 text only; the tests with other sizes spell out their own heights.
constexpr int LineHeight = 19;

class RichTextLayoutTest : public testing::Test {
 protected:
  // The parsed document is kept in the fixture instead of a local variable, so it lives as long as
  // the test does. A second call overwrites it. The last argument is the ANSI code page in which
  // the pieces hold their text.
  RichTextLayout Layout(const std::string& rtf, int width) {
    Document = ReadRtf(rtf);
    return RichTextLayout(Document, BaseFont, width, 1252);
  }

  // "text@left,top" for every piece with text, in order.
  static std::string Placement(const RichTextLayout& layout) {
    std::string out;
    for (const RichTextPiece& piece : layout.Pieces()) {
      if (!out.empty()) out += ' ';
      // A piece with empty text prints as <tab>. A piece made of one blank prints as a blank
      // before the @, which is why the expected strings have double blanks in them.
      out += (piece.Text.empty() ? std::string("<tab>") : piece.Text) + "@" + std::to_string(piece.Bounds.Left) +
             "," + std::to_string(piece.Bounds.Top);
    }
    return out;
  }

  RichDocument Document;
  ui::TFont BaseFont;
};

TEST_F(RichTextLayoutTest, WordsWrapAtBlanks) {
  RichTextLayout layout = Layout(R"rtf({\rtf1 aaa bbb ccc})rtf", 60);
  // The second word ends at 52 and the blank after it at 56. The third would end at 80, beyond 60,
  // so it starts the next line, while the blank before it stays at the end of the first.
  EXPECT_EQ(Placement(layout), "aaa@0,0  @24,0 bbb@28,0  @52,0 ccc@0,19");
  EXPECT_EQ(layout.Height(), 2 * LineHeight);
}

TEST_F(RichTextLayoutTest, WordWiderThanTheLineBreaksBetweenCharacters) {
  RichTextLayout layout = Layout(R"rtf({\rtf1 abcdefghij})rtf", 30);
  // Three letters take 24 of the 30 pixels and a fourth would reach 32. The last line holds four
  // because 'i' advances only 4.
  EXPECT_EQ(Placement(layout), "abc@0,0 def@0,19 ghij@0,38");
}

TEST_F(RichTextLayoutTest, NarrowerThanOneCharacterStillProgresses) {
  // Not even one character fits in a width of 0, yet each line has to take one, or the layout
  // could not get through the word.
  RichTextLayout layout = Layout(R"rtf({\rtf1 ab})rtf", 0);
  EXPECT_EQ(Placement(layout), "a@0,0 b@0,19");
}

TEST_F(RichTextLayoutTest, Alignment) {
  struct Case {
    const char* Rtf;
    int Width;
    const char* Expected;
  };
  // The word is 16 wide, so centred it starts at (100 - 16) / 2 = 42 and at the right at 84. A
  // trailing blank hangs over the edge at 100 and does not push the word left. An indent of 150
  // twips is 10 pixels, hence 74. In the justified line the two words and their blank take 36 of
  // 50 pixels; the 14 left over widen the blank from 4 to 18, which puts bb at 34.
  const Case cases[] = {
      {R"rtf({\rtf1\qc ab})rtf", 100, "ab@42,0"},
      {R"rtf({\rtf1\qr ab})rtf", 100, "ab@84,0"},
      {R"rtf({\rtf1\qr ab })rtf", 100, "ab@84,0  @100,0"},
      {R"rtf({\rtf1\qr\ri150 ab})rtf", 100, "ab@74,0"},
      // Justified: the blanks of a wrapped line widen to fill it; the last line stays left.
      {R"rtf({\rtf1\qj aa bb cc})rtf", 50, "aa@0,0  @16,0 bb@34,0  @50,0 cc@0,19"},
      {R"rtf({\rtf1\qj aa\line bb})rtf", 50, "aa@0,0 bb@0,19"},
  };
  for (const Case& c : cases) EXPECT_EQ(Placement(Layout(c.Rtf, c.Width)), c.Expected) << c.Rtf;
}

TEST_F(RichTextLayoutTest, IndentsAndSpacing) {
  struct Case {
    const char* Rtf;
    const char* Expected;
  };
  // Twips become pixels at 15 to 1, so 720 is 48, 360 is 24, 240 is 16 and 120 is 8. A line ends
  // at 80. With \sb240\sa120 the first line runs from 16 to 35 and 8 pixels of space follow, so
  // the next paragraph starts at 43, or at 59 when it keeps the space before of its own. A bullet
  // takes the first-line position, 48 - 24 = 24, and its text starts at the left indent. Without
  // an indent the label moves the text to the right.
  const Case cases[] = {
      {R"rtf({\rtf1\li720 aa bb})rtf", "aa@48,0  @64,0 bb@48,19"},
      {R"rtf({\rtf1\li720\fi-720 aaaa bbbb cccc})rtf", "aaaa@0,0  @32,0 bbbb@36,0  @68,0 cccc@48,19"},
      {R"rtf({\rtf1\fi360 aaaa bbbb cccc})rtf", "aaaa@24,0  @56,0 bbbb@0,19  @32,19 cccc@36,19"},
      {R"rtf({\rtf1\sb240\sa120 a\par\pard b})rtf", "a@0,16 b@0,43"},
      {R"rtf({\rtf1\sb240\sa120 a\par b})rtf", "a@0,16 b@0,59"},
      {R"rtf({\rtf1{\pntext\'95\tab}\fi-360\li720 a\par})rtf", "\x95@24,0 a@48,0"},
      {R"rtf({\rtf1{\pntext 10.\tab}a\par})rtf", "10.@0,0 a@24,0"},
  };
  for (const Case& c : cases) EXPECT_EQ(Placement(Layout(c.Rtf, 80)), c.Expected) << c.Rtf;
}

TEST_F(RichTextLayoutTest, TabsStopEveryHalfInch) {
  EXPECT_EQ(Placement(Layout(R"rtf({\rtf1 a\tab b})rtf", 200)), "a@0,0 <tab>@8,0 b@48,0");
  // Six letters end exactly on the stop at 48. The tab has to go on to 96, since a stop already
  // reached would give it no width.
  EXPECT_EQ(Placement(Layout(R"rtf({\rtf1 aaaaaa\tab b})rtf", 200)), "aaaaaa@0,0 <tab>@48,0 b@96,0");
}

TEST_F(RichTextLayoutTest, EmptyLinesKeepTheHeightOfTheTextBefore) {
  // fs20 is 10 points: lines of 15 pixels.
  RichTextLayout layout = Layout(R"rtf({\rtf1\fs20 a\par\par b\line\line c})rtf", 100);
  // There are five lines of 15 pixels. The empty paragraph at 15 and the empty line at 45 leave no
  // entry in the placement but still take their height.
  EXPECT_EQ(Placement(layout), "a@0,0 b@0,30 c@0,60");
  EXPECT_EQ(layout.Height(), 75);
}

TEST_F(RichTextLayoutTest, MixedSizesShareTheBaseline) {
  RichTextLayout layout = Layout(R"rtf({\rtf1 a{\fs48 B}})rtf", 100);
  const auto& pieces = layout.Pieces();
  ASSERT_EQ(pieces.size(), 2u);
  // fs48: 32-pixel characters, lines of 38.
  EXPECT_EQ(pieces[0].Bounds, Rect(0, 0, 8, 38));
  // The small character is moved down by the difference of the character heights, while its bounds
  // span the whole line of 38 pixels.
  EXPECT_EQ(pieces[0].TextTop, 32 - 16);
  EXPECT_EQ(pieces[1].TextTop, 0);
  // A negative font height gives the height of the characters, a positive one that of the whole
  // cell including its internal leading.
  EXPECT_EQ(pieces[1].FontHeight, -32);
}

TEST_F(RichTextLayoutTest, FormatsBecomeFonts) {
  // The base font has to be set before Layout is called, because the layout is built there. Its
  // name and colour then serve the second piece: \plain drops the colour, and \f9 is not in the
  // font table.
  BaseFont.SetName("Tahoma");
  BaseFont.SetColor(ui::clMaroon);
  RichTextLayout layout = Layout(
      R"rtf({\rtf1{\fonttbl{\f0 Arial;}}{\colortbl;\red0\green128\blue0;}{\b\i\ul\strike\cf1 x}\plain\f9 y})rtf", 100);
  const auto& pieces = layout.Pieces();
  ASSERT_EQ(pieces.size(), 2u);
  EXPECT_EQ(pieces[0].FontName, "Arial");
  EXPECT_EQ(pieces[0].Style, (ui::TFontStyles{ui::fsBold, ui::fsItalic, ui::fsUnderline, ui::fsStrikeOut}));
  EXPECT_EQ(pieces[0].Color, ui::RGB(0, 128, 0));
  EXPECT_EQ(pieces[1].FontName, "Tahoma");
  EXPECT_EQ(pieces[1].Style, ui::TFontStyles{});
  EXPECT_EQ(pieces[1].Color, ui::clMaroon);
}

TEST_F(RichTextLayoutTest, TextReachesTheCanvasInTheAnsiCodePage) {
  Document = ReadRtf(R"rtf({\rtf1 caf\'e9 \u1040?})rtf");
  RichTextLayout layout(Document, BaseFont, 200, 1252);
  EXPECT_EQ(Placement(layout), "caf\xe9@0,0  @32,0 ?@36,0");
}

TEST_F(RichTextLayoutTest, LinksAreFoundWhereTheyLie) {
  RichTextLayout layout = Layout(R"rtf({\rtf1 see http://x.example now})rtf", 400);
  // Pieces 0 and 1 are "see" and the blank. The text has no field, so this link comes from the
  // address detection, and its underline and blue are added by the layout.
  const RichTextPiece& link = layout.Pieces()[2];
  ASSERT_EQ(link.Text, "http://x.example");
  EXPECT_TRUE(link.Style.Contains(ui::fsUnderline));
  EXPECT_EQ(link.Color, ui::RGB(0, 0, 255));
  EXPECT_EQ(layout.LinkAt({link.Bounds.Left, 0}), "http://x.example");
  EXPECT_EQ(layout.LinkAt({link.Bounds.Right - 1, LineHeight - 1}), "http://x.example");
  // The right edge and the bottom of a link no longer belong to it, so the pixel just before each
  // is the last that hits.
  EXPECT_EQ(layout.LinkAt({link.Bounds.Right, 0}), "");
  EXPECT_EQ(layout.LinkAt({2, 2}), "");
  EXPECT_EQ(layout.LinkAt({link.Bounds.Left, LineHeight}), "");
}

TEST_F(RichTextLayoutTest, ColouredLinkKeepsItsColour) {
  RichTextLayout layout = Layout(
      R"rtf({\rtf1{\colortbl;\red255\green0\blue0;}{\field{\*\fldinst HYPERLINK "http://a/"}{\fldrslt\cf1 here}}})rtf",
      400);
  ASSERT_EQ(layout.Pieces().size(), 1u);
  // The colour given in the text wins over the blue that links otherwise get.
  EXPECT_EQ(layout.Pieces()[0].Color, ui::RGB(255, 0, 0));
  EXPECT_EQ(layout.Pieces()[0].Link, "http://a/");
}

TEST_F(RichTextLayoutTest, PaintsEachPieceInItsColour) {
  RichTextLayout layout = Layout(R"rtf({\rtf1 see www.x.example})rtf", 400);
  ui::TBitmap bitmap(400, 40);
  ui::RasterDevice device(bitmap);
  ui::TCanvas canvas(&device);
  canvas.Brush().SetColor(ui::clWhite);
  canvas.FillRect(Rect(0, 0, 400, 40));
  // Piece bounds are relative to the layout, and the origin is added only while painting. This is
  // why the lambda below reads its pixels 10 to the right and 5 down.
  layout.Paint(canvas, {10, 5});
  auto colours = [&](const RichTextPiece& piece) {
    std::set<ui::TColor> found;
    for (int y = piece.Bounds.Top; y < piece.Bounds.Bottom; ++y)
      for (int x = piece.Bounds.Left; x < piece.Bounds.Right; ++x) found.insert(bitmap.Pixel(x + 10, y + 5));
    return found;
  };
  // Comparing whole sets demands that both background and text colour occur and that no other
  // colour does, so a device that smooths the edges of characters would fail here.
  EXPECT_EQ(colours(layout.Pieces()[0]), (std::set<ui::TColor>{ui::clWhite, ui::clBlack}));
  EXPECT_EQ(colours(layout.Pieces()[2]), (std::set<ui::TColor>{ui::clWhite, ui::RGB(0, 0, 255)}));
  // Row 4 is the last one above the origin, so text drawn too high by a single pixel shows up.
  for (int x = 0; x < 400; ++x) EXPECT_EQ(bitmap.Pixel(x, 4), ui::clWhite) << "above the origin at " << x;
}

}  // namespace
