// The rich text reader: a group stack of character and paragraph formatting
// driven by the tokens; text goes to the destination of the innermost group.
#include "ui/richtext/RtfReader.h"

#include <algorithm>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "ui/richtext/AnsiCodePages.h"
#include "ui/richtext/LinkDetection.h"

namespace ui::richtext {

namespace {

// Where the text of a group goes.
enum class Destination { Text, FontTable, ColorTable, FieldInstruction, NumberText, Numbering, Skip };

// Font and colour stay as the document's own numbers here; CurrentFormat looks them up in the
// tables when text arrives.
struct CharacterFormat {
  int Font = -1;  // -1: the document's default font (\deff)
  int HalfPoints = DefaultFontHalfPoints;
  bool Bold = false;
  bool Italic = false;
  bool Underline = false;
  bool StrikeOut = false;
  int ColorIndex = 0;
};

// In twips, already clamped by ParagraphWord. EndParagraph copies these values into the paragraph
// when it closes, not when its text begins.
struct ParagraphFormat {
  RichAlignment Alignment = RichAlignment::Left;
  int LeftIndent = 0;
  int RightIndent = 0;
  int FirstIndent = 0;
  int SpaceBefore = 0;
  int SpaceAfter = 0;
};

// StartGroup copies the whole state of the enclosing group and EndGroup drops the copy. That alone
// makes formatting, destination and link revert at a closing brace, so anything that must end with
// its group belongs here.
struct GroupState {
  Destination Target = Destination::Text;
  CharacterFormat Character;
  ParagraphFormat Paragraph;
  int UnicodeSkip = 1;  // \uc: fallback characters after each \uN
  // Index into Links_, or -1 for no link. Nested groups inherit it through the copy in StartGroup.
  int LinkIndex = -1;   // inside a HYPERLINK field's result
};

struct FontEntry {
  // -1 means no entry is being read; CommitFont stores only entries whose number is not negative.
  int Number = -1;
  int Charset = 0;
  std::string Name;
};

// A \field whose group is still open; its instruction decides what its result links to.
struct FieldContext {
  // Number of open groups when \field was read. EndGroup drops the context once fewer groups than
  // this remain open.
  std::size_t Depth;
  std::string Instruction;
};

struct RgbColor {
  int Red = 0;
  int Green = 0;
  int Blue = 0;
};

constexpr int SymbolCharset = 2;
// Indents and spacing beyond 22 inches are nonsense; keep them drawable.
constexpr int MaxTwips = 31680;
// 1 to 1638 points, what a rich edit control accepts.
constexpr int MinHalfPoints = 2;
constexpr int MaxHalfPoints = 3276;

// Destinations that never hold text the reader shows.
constexpr std::string_view SkippedDestinations[] = {
    "annotation", "atnauthor", "atnid", "author", "bkmkend", "bkmkstart", "buptim", "colorschememapping", "comment",
    "company", "creatim", "datastore", "doccomm", "filetbl", "footer", "footerf", "footerl", "footerr", "footnote",
    "generator", "header", "headerf", "headerl", "headerr", "info", "keywords", "latentstyles", "listoverridetable",
    "listtable", "nonshppict", "objdata", "object", "operator", "pgdsctbl", "pict", "pntxta", "pntxtb", "printim",
    "private", "revtbl", "revtim", "rsidtbl", "rxe", "stylesheet", "tc", "themedata", "txe", "userprops", "xe",
    "xmlnstbl",
};

struct SpecialCharacter {
  std::string_view Word;
  char32_t Character;
};

// Table cells become tabs and ControlWord ends a paragraph at \row, so a table row reads as one
// line of tab-separated text.
constexpr SpecialCharacter SpecialCharacters[] = {
    {"tab", '\t'},
    {"cell", '\t'},
    {"line", '\n'},
    {"emdash", 0x2014},
    {"endash", 0x2013},
    {"emspace", 0x2003},
    {"enspace", 0x2002},
    {"qmspace", 0x2005},
    {"bullet", 0x2022},
    {"lquote", 0x2018},
    {"rquote", 0x2019},
    {"ldblquote", 0x201C},
    {"rdblquote", 0x201D},
    {"zwnbo", 0xFEFF},
};

bool IsSkippedDestination(std::string_view word) {
  const std::string_view* end = std::end(SkippedDestinations);
  return std::find(std::begin(SkippedDestinations), end, word) != end;
}

bool IsHighSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char32_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

bool IsUnderlineWord(std::string_view word) { return word.starts_with("ul") && word != "ulnone" && word != "ulc"; }

// Tokens_ delivers tokens, Read dispatches them, and decoded characters pass through Character or
// Unicode to Emit, which picks the target by the innermost group. Read moves the finished document
// out, so an instance serves one call.
class RtfReader {
 public:
  explicit RtfReader(std::string_view rtf) : Input_(rtf), Tokens_(rtf) {}

  RichDocument Read();

 private:
  void ReadHeader();
  void StartGroup(const RtfToken& token);
  // True when the document's own group closed.
  bool EndGroup();
  bool SkipFallback();

  void ControlWord(const RtfToken& token);
  bool DestinationWord(const RtfToken& token);
  bool TableWord(const RtfToken& token);
  bool CharacterWord(const RtfToken& token);
  bool ParagraphWord(const RtfToken& token);
  bool DocumentWord(const RtfToken& token);
  void ControlSymbol(const RtfToken& token);

  void Byte(unsigned char byte);
  void Unicode(std::int32_t value);
  void Character(char32_t c);
  void Emit(char32_t c);
  void FlushSurrogate();
  void AppendText(char32_t c);
  void EndParagraph();
  void CommitFont();
  void CommitColor();

  win::UINT CurrentCodePage() const;
  int CurrentCharset() const;
  const RichRun& CurrentFormat();

  GroupState& Group() { return Groups_.back(); }

  // A view, not a copy: the caller's text has to outlive the reader.
  std::string_view Input_;
  RtfTokenizer Tokens_;
  std::vector<GroupState> Groups_;
  std::map<int, FontEntry> Fonts_;
  FontEntry PendingFont_;
  // Indexed by the number in \cf. An empty entry is the automatic colour, for which CurrentFormat
  // leaves the run's colour at its default.
  std::vector<std::optional<RgbColor>> Colors_;
  std::optional<RgbColor> PendingColor_;
  // Only ever appended to, so a LinkIndex held by an open group stays valid.
  std::vector<std::string> Links_;
  std::vector<FieldContext> Fields_;
  win::UINT CodePage_ = 1252;
  int DefaultFont_ = 0;
  int SkipCount_ = 0;
  // Set by \* and consulted by the next control word. Text and hexadecimal bytes in between clear
  // it.
  bool AfterIgnorableMark_ = false;
  bool TrailBytePending_ = false;
  char32_t PendingHighSurrogate_ = 0;
  RichRun Format_;
  // Whether Format_ still matches the innermost group. Control words and group changes clear it,
  // so a long stretch of text resolves its font, colour and link just once.
  bool FormatValid_ = false;
  RichParagraph Paragraph_;
  RichDocument Document_;
};

// Returns as soon as the outermost group closes, so whatever follows that brace is not read.
// Reaching the end of the input first is an error.
RichDocument RtfReader::Read() {
  ReadHeader();
  while (true) {
    RtfToken token = Tokens_.Next();
    switch (token.Kind) {
      case RtfTokenKind::End: throw ERtfError(token.Offset, "the text ends inside a group");
      case RtfTokenKind::GroupStart: StartGroup(token); break;
      case RtfTokenKind::GroupEnd:
        if (EndGroup()) {
          // Addresses are searched for only now, when each paragraph has all its runs.
          for (RichParagraph& paragraph : Document_.Paragraphs) DetectUrls(paragraph);
          Document_.CodePage = CodePage_;
          return std::move(Document_);
        }
        break;
      case RtfTokenKind::ControlWord:
        if (!SkipFallback()) ControlWord(token);
        break;
      case RtfTokenKind::ControlSymbol:
        if (!SkipFallback()) ControlSymbol(token);
        break;
      case RtfTokenKind::HexByte:
        AfterIgnorableMark_ = false;
        if (!SkipFallback()) Byte(token.Byte);
        break;
      case RtfTokenKind::Binary:
        // Pictures and objects: never text, one fallback character at most.
        SkipFallback();
        break;
      case RtfTokenKind::Text:
        AfterIgnorableMark_ = false;
        for (char c : token.Data)
          if (!SkipFallback()) Byte(static_cast<unsigned char>(c));
        break;
    }
  }
}

// Consumes the opening brace and \rtf itself and pushes the outermost group directly, without
// StartGroup. Until this has run Groups_ is empty and Group() must not be called.
void RtfReader::ReadHeader() {
  if (Input_.size() > MaxRtfSize) throw ERtfError(MaxRtfSize, "the text is too large");
  if (!LooksLikeRtf(Input_)) throw ERtfError(0, "the text does not start with {\\rtf");
  Tokens_.Next();
  Groups_.emplace_back();
  RtfToken version = Tokens_.Next();
  // LooksLikeRtf compares only a prefix, so "{\rtfx" gets this far; the complete word is checked
  // here. A missing version number is accepted, any number but 1 is not.
  if (version.Kind != RtfTokenKind::ControlWord || version.Word != "rtf")
    throw ERtfError(version.Offset, "the text does not start with {\\rtf");
  if (version.HasParameter && version.Parameter != 1)
    throw ERtfError(version.Offset, "unknown rich text version " + std::to_string(version.Parameter));
}

void RtfReader::StartGroup(const RtfToken& token) {
  // The outermost group counts too, and so do groups inside skipped destinations.
  if (Groups_.size() >= MaxRtfGroupDepth) throw ERtfError(token.Offset, "groups nested too deeply");
  SkipCount_ = 0;
  AfterIgnorableMark_ = false;
  Groups_.push_back(Groups_.back());
  FormatValid_ = false;
}

bool RtfReader::EndGroup() {
  SkipCount_ = 0;
  AfterIgnorableMark_ = false;
  FormatValid_ = false;
  // The outermost group is closing. Its state is needed until the end: FlushSurrogate may still
  // emit a character and EndParagraph reads the paragraph format, so the group is popped last.
  // Text without a final \par still becomes a paragraph, but an empty rest adds none.
  if (Groups_.size() == 1) {
    FlushSurrogate();
    if (!Paragraph_.Runs.empty() || Paragraph_.Bullet) EndParagraph();
    Groups_.pop_back();
    return true;
  }
  // Read before the pop, because afterwards Group() is the enclosing group.
  Destination closed = Group().Target;
  Groups_.pop_back();
  // A font entry may end with its group instead of a semicolon.
  if (closed == Destination::FontTable && PendingFont_.Number >= 0) CommitFont();
  while (!Fields_.empty() && Fields_.back().Depth > Groups_.size()) Fields_.pop_back();
  return false;
}

// A character after \uN that stands in for it in older readers.
bool RtfReader::SkipFallback() {
  if (SkipCount_ == 0) return false;
  --SkipCount_;
  return true;
}

// The order of the tests matters. Known destinations come first so that \*\fldinst is still
// recognised despite its \* mark; table words come before character words so that \f inside the
// font table numbers an entry instead of selecting a font.
void RtfReader::ControlWord(const RtfToken& token) {
  bool ignorable = AfterIgnorableMark_;
  AfterIgnorableMark_ = false;
  // Nothing inside a skipped group is interpreted, so a nested \fldrslt cannot make hidden content
  // visible again.
  if (Group().Target == Destination::Skip) return;
  FormatValid_ = false;
  if (DestinationWord(token)) return;
  // \* marks a destination a reader may skip when it does not know it.
  if (ignorable || IsSkippedDestination(token.Word)) {
    Group().Target = Destination::Skip;
    return;
  }
  if (TableWord(token) || CharacterWord(token) || ParagraphWord(token) || DocumentWord(token)) return;
  if (token.Word == "u") {
    Unicode(token.Parameter);
    SkipCount_ = Group().UnicodeSkip;
    return;
  }
  if (token.Word == "par" || token.Word == "sect" || token.Word == "page" || token.Word == "row") {
    // An unpaired high surrogate must become its replacement character in the paragraph being
    // closed, not in the next one. Outside normal text, such as in a bullet's text, the paragraph
    // is left open.
    FlushSurrogate();
    if (Group().Target == Destination::Text) EndParagraph();
    return;
  }
  for (const SpecialCharacter& special : SpecialCharacters) {
    if (token.Word == special.Word) {
      Character(special.Character);
      return;
    }
  }
}

// Redirects the innermost group and returns true when the word names a destination the reader
// handles. The change lasts until that group closes.
bool RtfReader::DestinationWord(const RtfToken& token) {
  std::string_view word = token.Word;
  GroupState& group = Group();
  if (word == "fonttbl") {
    group.Target = Destination::FontTable;
  } else if (word == "colortbl") {
    group.Target = Destination::ColorTable;
    Colors_.clear();
    PendingColor_.reset();
  } else if (word == "field") {
    Fields_.push_back({Groups_.size(), {}});
  } else if (word == "fldinst") {
    // An instruction outside any \field has nowhere to be collected, so it is skipped.
    group.Target = Fields_.empty() ? Destination::Skip : Destination::FieldInstruction;
  } else if (word == "fldrslt") {
    group.Target = Destination::Text;
    if (!Fields_.empty()) {
      // The instruction has to precede the result, since its collected text is evaluated here.
      // When it yields no target, the result is shown as ordinary text without a link.
      std::string target = HyperlinkFieldTarget(Fields_.back().Instruction);
      if (!target.empty()) {
        Links_.push_back(std::move(target));
        group.LinkIndex = static_cast<int>(Links_.size() - 1);
      }
    }
  } else if (word == "pntext" || word == "listtext") {
    group.Target = Destination::NumberText;
    Paragraph_.Bullet = true;
  } else if (word == "pn") {
    group.Target = Destination::Numbering;
  } else {
    return false;
  }
  return true;
}

// Swallows all words inside the font table, colour table and numbering groups, known or not, so
// that they cannot alter character or paragraph formatting.
bool RtfReader::TableWord(const RtfToken& token) {
  std::string_view word = token.Word;
  GroupState& group = Group();
  if (group.Target == Destination::FontTable) {
    if (word == "f") {
      // A new \f also closes an entry that had no semicolon.
      if (PendingFont_.Number >= 0) CommitFont();
      PendingFont_.Number = token.Parameter;
    } else if (word == "fcharset") {
      PendingFont_.Charset = token.Parameter;
    }
    return true;
  }
  if (group.Target == Destination::ColorTable) {
    int value = std::clamp(token.Parameter, 0, 255);
    // The first word of an entry creates the colour, with unnamed components at 0. An entry
    // without words stays empty and means automatic.
    if (!PendingColor_) PendingColor_.emplace();
    if (word == "red")
      PendingColor_->Red = value;
    else if (word == "green")
      PendingColor_->Green = value;
    else if (word == "blue")
      PendingColor_->Blue = value;
    return true;
  }
  if (group.Target == Destination::Numbering) {
    if (word == "pnlvlblt") Paragraph_.Bullet = true;
    return true;
  }
  return false;
}

bool RtfReader::CharacterWord(const RtfToken& token) {
  std::string_view word = token.Word;
  CharacterFormat& format = Group().Character;
  // Toggles switch on without a parameter or with a nonzero one: \b and \b1 set bold, \b0 clears
  // it.
  bool on = !token.HasParameter || token.Parameter != 0;
  if (word == "plain")
    format = CharacterFormat{};
  else if (word == "b")
    format.Bold = on;
  else if (word == "i")
    format.Italic = on;
  else if (word == "strike" || word == "striked")
    format.StrikeOut = on;
  else if (word == "ulnone")
    format.Underline = false;
  else if (IsUnderlineWord(word))
    format.Underline = on;
  else if (word == "fs")
    format.HalfPoints = token.Parameter > 0 ? std::clamp(token.Parameter, MinHalfPoints, MaxHalfPoints)
                                            : DefaultFontHalfPoints;
  else if (word == "f")
    format.Font = token.Parameter;
  else if (word == "cf")
    format.ColorIndex = token.Parameter;
  else
    return false;
  return true;
}

// Changes apply to the paragraph still open, whole, even when part of its text came earlier. A
// first-line indent may be negative, which gives a hanging indent; spacing is held at 0 or more.
bool RtfReader::ParagraphWord(const RtfToken& token) {
  std::string_view word = token.Word;
  ParagraphFormat& format = Group().Paragraph;
  int twips = std::clamp(token.Parameter, -MaxTwips, MaxTwips);
  if (word == "pard")
    format = ParagraphFormat{};
  else if (word == "ql")
    format.Alignment = RichAlignment::Left;
  else if (word == "qc")
    format.Alignment = RichAlignment::Center;
  else if (word == "qr")
    format.Alignment = RichAlignment::Right;
  else if (word == "qj")
    format.Alignment = RichAlignment::Justify;
  else if (word == "li")
    format.LeftIndent = twips;
  else if (word == "ri")
    format.RightIndent = twips;
  else if (word == "fi")
    format.FirstIndent = twips;
  else if (word == "sa")
    format.SpaceAfter = std::max(twips, 0);
  else if (word == "sb")
    format.SpaceBefore = std::max(twips, 0);
  else
    return false;
  return true;
}

bool RtfReader::DocumentWord(const RtfToken& token) {
  std::string_view word = token.Word;
  if (word == "ansi")
    CodePage_ = 1252;
  else if (word == "mac")
    CodePage_ = 10000;
  else if (word == "pc")
    CodePage_ = 437;
  else if (word == "pca")
    CodePage_ = 850;
  else if (word == "ansicpg") {
    if (token.Parameter > 0) CodePage_ = static_cast<win::UINT>(token.Parameter);
  } else if (word == "deff")
    DefaultFont_ = token.Parameter;
  else if (word == "uc")
    Group().UnicodeSkip = std::max(token.Parameter, 0);
  else
    return false;
  return true;
}

void RtfReader::ControlSymbol(const RtfToken& token) {
  // \* only sets the flag; the next control word decides what happens to the group.
  if (token.Symbol == '*') {
    AfterIgnorableMark_ = true;
    return;
  }
  AfterIgnorableMark_ = false;
  if (Group().Target == Destination::Skip) return;
  switch (token.Symbol) {
    case '\\':
    case '{':
    case '}': Character(static_cast<unsigned char>(token.Symbol)); break;
    case '~': Character(0xA0); break;
    // The non-breaking hyphen; \~ above gives the non-breaking space.
    case '_': Character(0x2011); break;
    default: break;  // \- optional hyphen, \| and \: index marks
  }
}

// Decodes one byte in the code page of the current font. Escaped and literal bytes both arrive
// here, so a double-byte character may be written either way.
void RtfReader::Byte(unsigned char byte) {
  if (Group().Target == Destination::Skip) return;
  // The second byte of a double-byte character already emitted.
  if (TrailBytePending_) {
    TrailBytePending_ = false;
    return;
  }
  win::UINT codePage = CurrentCodePage();
  if (IsLeadByte(codePage, byte)) {
    // FIXME: no double-byte tables without the host; such text shows as U+FFFD
    // unless the writer also gave \uN, as current writers do.
    TrailBytePending_ = true;
    Character(ReplacementCharacter);
    return;
  }
  // Raw control bytes other than a tab are dropped; line breaks come from control words instead.
  if (byte < 0x20 && byte != '\t') return;
  if (byte == 0xB7 && CurrentCharset() == SymbolCharset) {
    Character(0x2022);  // the Symbol font's bullet
    return;
  }
  Character(DecodeAnsiByte(codePage, byte));
}

// The parameter is commonly a signed 16-bit number, so negative values are shifted up by 65536:
// -10179 becomes 0xD83D. What is still out of range becomes the replacement character.
void RtfReader::Unicode(std::int32_t value) {
  char32_t c = ReplacementCharacter;
  if (value < 0) value += 0x10000;
  if (value >= 0 && value <= 0x10FFFF) c = static_cast<char32_t>(value);
  if (IsHighSurrogate(c)) {
    FlushSurrogate();
    PendingHighSurrogate_ = c;
  } else if (IsLowSurrogate(c)) {
    char32_t high = PendingHighSurrogate_;
    PendingHighSurrogate_ = 0;
    // For 0xD83D followed by 0xDE00: 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. A low half without
    // a waiting high half becomes the replacement character.
    Emit(high != 0 ? 0x10000 + ((high - 0xD800) << 10) + (c - 0xDC00) : ReplacementCharacter);
  } else {
    Character(c);
  }
}

// Entry for complete characters. It settles a waiting high surrogate first, so characters keep
// their order.
void RtfReader::Character(char32_t c) {
  FlushSurrogate();
  Emit(c);
}

// Clears the waiting half and emits a replacement character for it, as no low half followed.
void RtfReader::FlushSurrogate() {
  if (PendingHighSurrogate_ == 0) return;
  PendingHighSurrogate_ = 0;
  Emit(ReplacementCharacter);
}

// Routes a character by the innermost group's target. Tabs and line breaks survive only in normal
// text, so the tab that usually follows a bullet in \pntext is dropped.
void RtfReader::Emit(char32_t c) {
  bool control = c < 0x20;
  switch (Group().Target) {
    case Destination::Text:
      if (!control || c == '\t' || c == '\n') AppendText(c);
      break;
    case Destination::FontTable:
      if (c == ';')
        CommitFont();
      else if (!control)
        AppendUtf8(PendingFont_.Name, c);
      break;
    case Destination::ColorTable:
      if (c == ';') CommitColor();
      break;
    case Destination::FieldInstruction:
      if (!control && !Fields_.empty()) AppendUtf8(Fields_.back().Instruction, c);
      break;
    case Destination::NumberText:
      if (!control) AppendUtf8(Paragraph_.BulletText, c);
      break;
    case Destination::Numbering:
    case Destination::Skip: break;
  }
}

// Extends the last run while the format is the same, so groups that change nothing do not split
// the text.
void RtfReader::AppendText(char32_t c) {
  const RichRun& format = CurrentFormat();
  std::vector<RichRun>& runs = Paragraph_.Runs;
  if (runs.empty() || !runs.back().SameFormat(format)) runs.push_back(format);
  AppendUtf8(runs.back().Text, c);
}

void RtfReader::EndParagraph() {
  const ParagraphFormat& format = Group().Paragraph;
  Paragraph_.Alignment = format.Alignment;
  Paragraph_.LeftIndent = format.LeftIndent;
  Paragraph_.RightIndent = format.RightIndent;
  Paragraph_.FirstIndent = format.FirstIndent;
  Paragraph_.SpaceBefore = format.SpaceBefore;
  Paragraph_.SpaceAfter = format.SpaceAfter;
  Document_.Paragraphs.push_back(std::move(Paragraph_));
  Paragraph_ = RichParagraph{};
}

// Trims blanks around the name; a name of blanks only ends up empty, since npos + 1 wraps to 0. A
// repeated number replaces the earlier font.
void RtfReader::CommitFont() {
  std::string& name = PendingFont_.Name;
  name.erase(0, name.find_first_not_of(' '));
  name.erase(name.find_last_not_of(' ') + 1);
  if (PendingFont_.Number >= 0) Fonts_.insert_or_assign(PendingFont_.Number, PendingFont_);
  PendingFont_ = FontEntry{};
}

// For "{\colortbl;\red255\green0\blue0;}" the first semicolon stores an empty entry 0 and the
// second stores red as entry 1, so \cf1 gives red.
void RtfReader::CommitColor() {
  Colors_.push_back(PendingColor_);
  PendingColor_.reset();
}

// Inside the font table the entry being read decides, so a font's name is decoded in its own
// charset. An unknown font counts as charset 0.
int RtfReader::CurrentCharset() const {
  if (Groups_.back().Target == Destination::FontTable) return PendingFont_.Charset;
  int number = Groups_.back().Character.Font;
  auto font = Fonts_.find(number < 0 ? DefaultFont_ : number);
  return font == Fonts_.end() ? 0 : font->second.Charset;
}

win::UINT RtfReader::CurrentCodePage() const {
  win::UINT codePage = CodePageOfCharset(CurrentCharset());
  return codePage != 0 ? codePage : CodePage_;
}

// The returned reference is to the cached Format_, whose Text stays empty; AppendText copies it to
// begin a run. An unknown font leaves the name empty, and a colour number outside the table leaves
// the default colour.
const RichRun& RtfReader::CurrentFormat() {
  if (FormatValid_) return Format_;
  const GroupState& group = Group();
  const CharacterFormat& character = group.Character;
  RichRun format;
  auto font = Fonts_.find(character.Font < 0 ? DefaultFont_ : character.Font);
  if (font != Fonts_.end()) format.FontName = font->second.Name;
  format.FontHalfPoints = character.HalfPoints;
  format.Bold = character.Bold;
  format.Italic = character.Italic;
  format.Underline = character.Underline;
  format.StrikeOut = character.StrikeOut;
  if (character.ColorIndex >= 0 && static_cast<std::size_t>(character.ColorIndex) < Colors_.size()) {
    if (const std::optional<RgbColor>& color = Colors_[static_cast<std::size_t>(character.ColorIndex)])
      format.Color = RGB(color->Red, color->Green, color->Blue);
  }
  if (group.LinkIndex >= 0) format.Link = Links_[static_cast<std::size_t>(group.LinkIndex)];
  Format_ = std::move(format);
  FormatValid_ = true;
  return Format_;
}

}  // namespace

bool LooksLikeRtf(std::string_view text) { return text.starts_with("{\\rtf"); }

// The reader holds only a view of the text and is done with it before this returns.
RichDocument ReadRtf(std::string_view rtf) { return RtfReader(rtf).Read(); }

}  // namespace ui::richtext
