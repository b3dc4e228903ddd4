// The rich text reader: what it shows of formatted text, and which input it
// rejects so that the viewer falls back to plain text.
#include "ui/richtext/RtfReader.h"

#include <gtest/gtest.h>

#include <string>

#include "ui/richtext/DocumentDescription.h"

namespace {

using namespace ui::richtext;

// The name becomes part of the test name, so within one table it must be unique and made of
// letters, digits and underscores.
struct ReadCase {
  const char* Name;
  std::string Rtf;
  std::string Expected;  // cvtest::Describe form
};

// GoogleTest finds this overload through the namespace of the type, so it has to stay beside the
// struct. Without it a failure would list the raw bytes of the case.
void PrintTo(const ReadCase& c, std::ostream* out) { *out << c.Name; }

// One test body serves all the tables below. Each table has its own instantiation, whose prefix
// tells in a failure which group of rules broke.
class RtfReaderReads : public testing::TestWithParam<ReadCase> {};

TEST_P(RtfReaderReads, Document) {
  const ReadCase& c = GetParam();
  // Comparing descriptions checks text, run borders and formats at once. Neighbouring text of
  // equal format must come out as one run, or an extra bar would appear.
  EXPECT_EQ(cvtest::Describe(ReadRtf(c.Rtf)), c.Expected) << c.Rtf;
}

// Describe leaves out defaults, so \fs0 shows as a return to the default size, and the kinds of
// underline all read as u. A size too large is cut to 3276. Fonts and colours missing from their
// tables count as not given: \cf9 after \cf0 changes nothing, so "de" is one run. An empty first
// colour entry means the default colour; if it is filled, text without \cf takes it. Source line
// breaks and escaped control bytes add no text, and what follows the closing brace of the document
// is not read.
const ReadCase CharacterCases[] = {
    {"PlainWords", R"rtf({\rtf1\ansi Hello, world})rtf", "Hello, world"},
    {"VersionOptional", R"rtf({\rtf Hello})rtf", "Hello"},
    {"BoldOnOff", R"rtf({\rtf1 a\b b\b0 c})rtf", "a|{b}b|c"},
    {"GroupRestoresFormat", R"rtf({\rtf1 a{\i b{\b c}}d})rtf", "a|{i}b|{b i}c|d"},
    {"UnderlineKinds", R"rtf({\rtf1\ul a\ulnone b\uldb c\ul0 d\ulwave e})rtf", "{u}a|b|{u}c|d|{u}e"},
    {"StrikeOut", R"rtf({\rtf1\strike a\strike0 b})rtf", "{s}a|b"},
    {"PlainResetsCharacterFormat", R"rtf({\rtf1\b\i\ul\fs40 a\plain b})rtf", "{b i u fs40}a|b"},
    {"FontSizeInHalfPoints", R"rtf({\rtf1\fs17 a\fs0 b})rtf", "{fs17}a|b"},
    {"FontSizeClamped", R"rtf({\rtf1\fs99999 a})rtf", "{fs3276}a"},
    {"FontTableGroups",
     R"rtf({\rtf1\deff1{\fonttbl{\f0\fswiss Arial;}{\f1\froman Times New Roman;}}a\f0 b\f7 c})rtf",
     "{Times New Roman}a|{Arial}b|c"},
    {"FontTableWithoutGroups", R"rtf({\rtf1{\fonttbl\f0\fnil Courier New;\f1\fnil Symbol;}x\f1 y})rtf",
     "{Courier New}x|{Symbol}y"},
    {"FontEntryClosedByItsGroup", R"rtf({\rtf1{\fonttbl{\f0 Tahoma}}x})rtf", "{Tahoma}x"},
    {"FontTableSkipsAlternatives", R"rtf({\rtf1{\fonttbl{\f0\fnil{\*\panose 020b0604}{\*\falt Helv}Arial;}}x})rtf",
     "{Arial}x"},
    {"ColourTable",
     R"rtf({\rtf1{\colortbl;\red255\green0\blue0;\red0\green0\blue255;}a\cf1 b\cf2 c\cf0 d\cf9 e})rtf",
     "a|{#ff0000}b|{#0000ff}c|de"},
    {"ColourTableFirstEntryGiven", R"rtf({\rtf1{\colortbl\red0\green128\blue0;}a})rtf", "{#008000}a"},
    {"EscapedSymbols", R"rtf({\rtf1 \\ \{ \}})rtf", R"(\ { })"},
    {"SpecialCharacters", R"rtf({\rtf1\emdash\endash\lquote\rquote\ldblquote\rdblquote\bullet\~})rtf",
     "\u2014\u2013\u2018\u2019\u201c\u201d\u2022\u00a0"},
    {"OptionalHyphenIsInvisible", R"rtf({\rtf1 co\-operate})rtf", "cooperate"},
    {"LineBreaksOfTheSourceAreNoText", "{\\rtf1 a\r\nb\nc}", "abc"},
    {"LiteralTabIsATab", "{\\rtf1 a\tb}", "a\tb"},
    {"ControlBytesAreDropped", R"rtf({\rtf1 a\'01b\'0dc})rtf", "abc"},
    {"TextAfterTheDocumentIgnored", R"rtf({\rtf1 a}trailing {\b junk)rtf", "a"},
    {"EmptyDocument", R"rtf({\rtf1})rtf", ""},
};
// The generator names a test after its case, as in Characters/RtfReaderReads.Document/PlainWords,
// where GoogleTest would otherwise use the index.
INSTANTIATE_TEST_SUITE_P(Characters, RtfReaderReads, testing::ValuesIn(CharacterCases),
                         [](const auto& info) { return std::string(info.param.Name); });

const ReadCase CodePageCases[] = {
    {"Ansi1252", R"rtf({\rtf1\ansi caf\'e9 \'80 \'95})rtf", "caf\u00e9 \u20ac \u2022"},
    {"AnsiCodePage1251", R"rtf({\rtf1\ansi\ansicpg1251 \'c0\'e1})rtf", "\u0410\u0431"},
    {"FontCharsetDecides", R"rtf({\rtf1\ansi{\fonttbl{\f0 Arial;}{\f1\fcharset238 Arial CE;}}\'b9\f1\'b9})rtf",
     "{Arial}\u00b9|{Arial CE}\u0105"},
    {"FontNameInItsCharset", R"rtf({\rtf1{\fonttbl{\f0\fcharset204 \'c0rial;}}x})rtf", "{\u0410rial}x"},
    {"DosCodePage", R"rtf({\rtf1\pc \'81})rtf", "\u00fc"},
    {"MacCodePage", R"rtf({\rtf1\mac \'8e})rtf", "\u00e9"},
    {"UnknownCodePageAs1252", R"rtf({\rtf1\ansi\ansicpg9999 \'e9})rtf", "\u00e9"},
    {"DoubleBytePairIsOneCharacter", R"rtf({\rtf1\ansi\ansicpg932 \'82\'a0x})rtf", "\ufffdx"},
    {"SymbolFontBullet",
     R"rtf({\rtf1{\fonttbl{\f0 Arial;}{\f1\fcharset2 Symbol;}}\'b7\f1\'b7})rtf", "{Arial}\u00b7|{Symbol}\u2022"},
    {"UnicodeWithFallback", R"rtf({\rtf1 \u8364?x})rtf", "\u20acx"},
    {"UnicodeFallbackIsAnEscapedByte", R"rtf({\rtf1 \u8364\'80x})rtf", "\u20acx"},
    {"UnicodeTwoFallbackCharacters", R"rtf({\rtf1\uc2 \u8364??x})rtf", "\u20acx"},
    {"UnicodeWithoutFallback", R"rtf({\rtf1\uc0 \u8364 x})rtf", "\u20acx"},
    {"FallbackCountIsGroupState", R"rtf({\rtf1{\uc2 \u8364??}\u8364?a})rtf", "\u20ac\u20aca"},
    {"FallbackEndsAtGroupEnd", R"rtf({\rtf1\uc3{\u8364?}b})rtf", "\u20acb"},
    {"NegativeUnicodeValue", R"rtf({\rtf1 \u-4064?})rtf", "\uf020"},
    {"SurrogatePair", R"rtf({\rtf1 \u-10179?\u-8704?})rtf", "\U0001f600"},
    {"UnpairedSurrogate", R"rtf({\rtf1 \u-10179?x})rtf", "\ufffdx"},
};
INSTANTIATE_TEST_SUITE_P(CodePages, RtfReaderReads, testing::ValuesIn(CodePageCases),
                         [](const auto& info) { return std::string(info.param.Name); });

// A paragraph takes the format in force at its mark, so \qc after the text still centres it, and
// the next one inherits it until \pard or the end of the group. A final \par closes the last
// paragraph without opening an empty one. The text of a \pntext or \listtext group becomes the
// bullet with its tab removed, and \pard inside that group does not touch the paragraph around it.
// Page and section breaks act as paragraph marks.
const ReadCase ParagraphCases[] = {
    {"ParagraphsAndBreaks", R"rtf({\rtf1 a\par b\line c\tab d})rtf", "a / b\nc\td"},
    {"EscapedNewlineIsAParagraph", "{\\rtf1 a\\\nb}", "a / b"},
    {"EmptyParagraphsKept", R"rtf({\rtf1 a\par\par b\par})rtf", "a /  / b"},
    {"AlignmentAndIndents",
     R"rtf({\rtf1\pard\qc\li720\ri360\fi-360\sb120\sa240 a\par\pard b\par})rtf",
     "<center li720 ri360 fi-360 sb120 sa240>a / b"},
    {"AlignmentKinds", R"rtf({\rtf1\qr a\par\qj b\par\ql c})rtf", "<right>a / <justify>b / c"},
    {"FormatAtTheParagraphMarkApplies", R"rtf({\rtf1 a\qc\par b})rtf", "<center>a / <center>b"},
    {"ParagraphFormatIsGroupState", R"rtf({\rtf1{\qr a\par}b\par})rtf", "<right>a / b"},
    {"NegativeSpacingIsZero", R"rtf({\rtf1\sa-100 a})rtf", "a"},
    {"PageAndSectionBreaks", R"rtf({\rtf1 a\page b\sect c})rtf", "a / b / c"},
    {"BulletFromNumberingText",
     R"rtf({\rtf1{\fonttbl{\f0 Arial;}{\f1\fcharset2 Symbol;}}{\pntext\f1\'B7\tab})rtf"
     R"rtf({\*\pn\pnlvlblt\pnf1\pnindent0{\pntxtb\'B7}}\fi-360\li360 item\par\pard after\par})rtf",
     "<li360 fi-360 bullet=\u2022>{Arial}item / {Arial}after"},
    {"NumberedItem", R"rtf({\rtf1{\pntext 1.\tab}one\par{\listtext\pard\plain 2.\tab}two\par})rtf",
     "<bullet=1.>one / <bullet=2.>two"},
    {"BulletLevelWithoutText", R"rtf({\rtf1{\*\pn\pnlvlblt}x\par})rtf", "<bullet>x"},
};
INSTANTIATE_TEST_SUITE_P(Paragraphs, RtfReaderReads, testing::ValuesIn(ParagraphCases),
                         [](const auto& info) { return std::string(info.param.Name); });

// A group starting with \* and an unknown word is skipped with everything nested in it, even its
// \par. Without \* only the word is ignored and the text shows. \bin3 takes the next three bytes
// as they are, here "}{\", so the brace after them closes the picture. A field instruction is
// itself rich text, so its switches carry a doubled backslash. The target applies to the result of
// its own field only: the PAGE field that follows gets no link.
const ReadCase DestinationCases[] = {
    {"IgnorableDestinationSkipped", R"rtf({\rtf1 a{\*\unknown hidden {\b deeper}}b})rtf", "ab"},
    {"KnownDestinationsSkipped",
     R"rtf({\rtf1{\info{\title T}{\author A}}{\stylesheet{\s0 Normal;}}{\header H}a{\footnote F}})rtf", "a"},
    {"UnknownDestinationShowsItsText", R"rtf({\rtf1{\madeup text}})rtf", "text"},
    {"ParagraphMarksInSkippedGroups", R"rtf({\rtf1 a{\*\generator x\par y;}b})rtf", "ab"},
    {"PictureHexData", R"rtf({\rtf1 a{\pict\wmetafile8 0a0b0c}b})rtf", "ab"},
    {"PictureBinaryDataMayHoldBraces", "{\\rtf1 a{\\pict\\bin3 }{\\}b}", "ab"},
    {"HyperlinkField",
     R"rtf({\rtf1{\colortbl;\red0\green0\blue255;})rtf"
     R"rtf({\field{\*\fldinst{HYPERLINK "https://example.com/"}}{\fldrslt{\ul\cf1 Example}}} end})rtf",
     "{u #0000ff ->https://example.com/}Example| end"},
    {"HyperlinkWithOptions",
     R"rtf({\rtf1{\field{\*\fldinst HYPERLINK \\o "tip" "http://a.example/"}{\fldrslt site}}})rtf",
     "{->http://a.example/}site"},
    {"LinkToABookmarkOpensNothing",
     R"rtf({\rtf1{\field{\*\fldinst HYPERLINK \\l "top"}{\fldrslt up}}})rtf", "up"},
    {"OtherFieldsShowTheirResult", R"rtf({\rtf1{\field{\*\fldinst PAGE}{\fldrslt 3}} pages})rtf", "3 pages"},
    {"InstructionOutsideAFieldSkipped", R"rtf({\rtf1 a{\*\fldinst HYPERLINK "x"}b})rtf", "ab"},
    {"LinkEndsWithTheField",
     R"rtf({\rtf1{\field{\*\fldinst HYPERLINK "http://a/"}{\fldrslt one}})rtf"
     R"rtf({\field{\*\fldinst PAGE}{\fldrslt two}}})rtf",
     "{->http://a/}one|two"},
};
INSTANTIATE_TEST_SUITE_P(Destinations, RtfReaderReads, testing::ValuesIn(DestinationCases),
                         [](const auto& info) { return std::string(info.param.Name); });

// Detection looks at the text of the paragraph across its runs. An address split by a bold part
// gives three runs, each with its own format and each with the whole address as its target. A
// target that came from a field stays, even if the shown text looks like another address.
const ReadCase DetectedLinkCases[] = {
    {"WebAddressInText", R"rtf({\rtf1 See http://example.com/x. Thanks})rtf",
     "See |{->http://example.com/x}http://example.com/x|. Thanks"},
    {"AddressSpanningFormats", R"rtf({\rtf1 http://exa{\b mple}.com end})rtf",
     "{->http://example.com}http://exa|{b ->http://example.com}mple|{->http://example.com}.com| end"},
    {"FieldLinksKeepTheirTarget",
     R"rtf({\rtf1{\field{\*\fldinst HYPERLINK "http://target/"}{\fldrslt www.shown.example}}})rtf",
     "{->http://target/}www.shown.example"},
};
INSTANTIATE_TEST_SUITE_P(DetectedLinks, RtfReaderReads, testing::ValuesIn(DetectedLinkCases),
                         [](const auto& info) { return std::string(info.param.Name); });

// The offset counts bytes from 0 at the start of Text.
struct RejectCase {
  const char* Name;
  std::string Text;
  std::size_t Offset;  // where the reader reports the damage
};

void PrintTo(const RejectCase& c, std::ostream* out) { *out << c.Name; }

class RtfReaderRejects : public testing::TestWithParam<RejectCase> {};

TEST_P(RtfReaderRejects, WithOffset) {
  const RejectCase& c = GetParam();
  try {
    RichDocument document = ReadRtf(c.Text);
    // This line is reached only when nothing was thrown, and it shows what the reader made of the
    // text. An exception of another type is not caught here and fails the test in GoogleTest.
    ADD_FAILURE() << "read as " << cvtest::Describe(document);
  } catch (const ERtfError& error) {
    EXPECT_EQ(error.Offset(), c.Offset) << error.what();
  }
}

// A text without the opening brace and backslash is reported at 0, and a wrong first word or
// version at 1, where that word starts. Input that stops inside a group is reported at its end:
// "{\rtf1 abc" has 10 bytes. Damage in a control word or its data is reported at the backslash,
// which is at 7 here because "{\rtf1 " takes seven bytes. The last two cases differ in that one
// parameter has too many digits, while the other has fewer but is too large.
const RejectCase RejectCases[] = {
    {"PlainText", "This is not rich text.", 0},
    {"Empty", "", 0},
    {"BlankBeforeTheHeader", " {\\rtf1 x}", 0},
    {"OtherWordFirst", "{\\rtfx y}", 1},
    {"UnknownVersion", "{\\rtf2 x}", 1},
    {"Truncated", "{\\rtf1 abc", 10},
    {"TruncatedInnerGroup", "{\\rtf1 {\\b abc}", 15},
    {"TruncatedEscape", "{\\rtf1 \\'4", 7},
    {"BadHexDigits", "{\\rtf1 \\'zz}", 7},
    {"BackslashAtTheEnd", "{\\rtf1 \\", 7},
    {"BinaryBeyondTheEnd", "{\\rtf1 \\bin5 ab}", 7},
    {"NegativeBinaryLength", "{\\rtf1 \\bin-1 ab}", 7},
    {"WordTooLong", "{\\rtf1 \\" + std::string(33, 'a') + " x}", 7},
    {"ParameterTooLong", "{\\rtf1 \\fs12345678901 x}", 7},
    {"ParameterOutOfRange", "{\\rtf1 \\fs9999999999 x}", 7},
};
INSTANTIATE_TEST_SUITE_P(Damaged, RtfReaderRejects, testing::ValuesIn(RejectCases),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(RtfReaderLimits, GroupsNestUpToTheLimit) {
  // The group of the header is the first level, so only depth - 1 further braces open, while depth
  // braces close.
  auto nested = [](std::size_t depth) {
    return "{\\rtf1 " + std::string(depth - 1, '{') + "x" + std::string(depth, '}');
  };
  EXPECT_EQ(cvtest::Describe(ReadRtf(nested(MaxRtfGroupDepth))), "x");
  try {
    ReadRtf(nested(MaxRtfGroupDepth + 1));
    ADD_FAILURE() << "read beyond the depth limit";
  } catch (const ERtfError& error) {
    // The header takes 7 bytes and the inner braces start right after it. The brace numbered
    // MaxRtfGroupDepth among them is the first beyond the limit, and that is the one reported.
    EXPECT_EQ(error.Offset(), 7 + MaxRtfGroupDepth - 1);
  }
}

TEST(RtfReaderLimits, LargeInputRefused) {
  // The braces and the header come on top of MaxRtfSize characters, so the text exceeds the limit
  // by 8 bytes.
  std::string text = "{\\rtf1 " + std::string(MaxRtfSize, 'x') + "}";
  EXPECT_THROW(ReadRtf(text), ERtfError);
}

TEST(RtfReaderDocument, KeepsTheCodePage) {
  EXPECT_EQ(ReadRtf(R"rtf({\rtf1\ansi\ansicpg1250 x})rtf").CodePage, 1250u);
  // A document that names no code page gets 1252.
  EXPECT_EQ(ReadRtf(R"rtf({\rtf1 x})rtf").CodePage, 1252u);
}

TEST(RtfReaderDocument, PlainTextJoinsLinesWithCrLf) {
  RichDocument document = ReadRtf(R"rtf({\rtf1{\pntext *\tab}a\par b\line c\par})rtf");
  // A line break and a paragraph mark both become CR LF. The bullet is left out, and the final
  // \par adds no line end.
  EXPECT_EQ(document.PlainText(), "a\r\nb\r\nc");
}

// Only the first characters are compared, and their case matters. A bare "{\rtf" passes, so a true
// result does not mean that ReadRtf will accept the text.
TEST(LooksLikeRtf, NeedsTheHeaderAtTheStart) {
  EXPECT_TRUE(LooksLikeRtf("{\\rtf1\\ansi x}"));
  EXPECT_TRUE(LooksLikeRtf("{\\rtf"));
  EXPECT_FALSE(LooksLikeRtf(" {\\rtf1}"));
  EXPECT_FALSE(LooksLikeRtf("{\\RTF1}"));
  EXPECT_FALSE(LooksLikeRtf("License"));
}

}  // namespace
