// Line breaking and painting of rich documents; see RichTextLayout.h.
#include "ui/richtext/RichTextLayout.h"

#include <algorithm>
#include <string_view>

#include "ui/graphics/FontEngine.h"
#include "ui/graphics/MulDiv.h"
#include "ui/richtext/AnsiCodePages.h"

namespace ui::richtext {

namespace {

// Default tab stops of rich text: every 720 twips.
constexpr int TabStopPixels = 48;
// Used only for links whose run has the automatic colour; a colour given in the text wins.
constexpr TColor LinkColor = RGB(0, 0, 255);
constexpr std::string_view BulletCharacter = "\u2022";

// A run's format settled against the base font: an absent font name and the automatic colour are
// already replaced.
struct PieceFormat {
  std::string FontName;
  int FontHeight = 0;
  TFontStyles Style;
  TColor Color = clWindowText;
  std::string Link;
};

enum class TokenKind { Word, Blank, Tab, Break };

// Text points into the run being split, so a token must not outlive that run's string.
struct Token {
  TokenKind Kind;
  std::string_view Text;
};

// Looking at single bytes is enough for UTF-8, as the bytes of a multi-byte character are never
// blank, tab or line feed.
TokenKind KindOf(char c) {
  switch (c) {
    case ' ': return TokenKind::Blank;
    case '\t': return TokenKind::Tab;
    case '\n': return TokenKind::Break;
    default: return TokenKind::Word;
  }
}

// Words, runs of blanks, and single tabs and line breaks.
std::vector<Token> Tokenize(std::string_view text) {
  std::vector<Token> tokens;
  std::size_t at = 0;
  while (at < text.size()) {
    TokenKind kind = KindOf(text[at]);
    std::size_t end = at + 1;
    if (kind == TokenKind::Word || kind == TokenKind::Blank)
      while (end < text.size() && KindOf(text[end]) == kind) ++end;
    tokens.push_back({kind, text.substr(at, end - at)});
    at = end;
  }
  return tokens;
}

// Lays out paragraphs from top to bottom, called in document order. Pieces gather in Line_ with
// only their horizontal place known; FinishLine then aligns them, gives them their height and
// moves them to Pieces_. Select must come before Measure and Add, which both use the font it sets.
class Layouter {
 public:
  Layouter(const TFont& baseFont, int width, win::UINT codePage, std::vector<RichTextPiece>& pieces)
      : BaseFont_(baseFont), Width_(width), CodePage_(codePage), Pieces_(pieces) {
    EmptyLineFormat_ = FormatOf(RichRun{});
  }

  void Paragraph(const RichParagraph& paragraph);
  int Top() const { return Top_; }

 private:
  // Ascent and descent are kept per piece because the common baseline is known only when the line
  // is complete.
  struct LinePiece {
    RichTextPiece Piece;
    int Ascent;
    int Descent;
    bool Blank;
  };

  PieceFormat FormatOf(const RichRun& run) const;
  void Select(const PieceFormat& format);
  int Measure(std::string_view ansi) const { return CurrentFontEngine().TextWidth(Measure_, ansi); }
  void Add(const PieceFormat& format, std::string ansi, int width, bool blank);
  void AddWord(const PieceFormat& format, const std::string& ansi);
  void FinishLine(bool lastOfParagraph);

  const TFont& BaseFont_;
  int Width_;
  win::UINT CodePage_;
  std::vector<RichTextPiece>& Pieces_;
  TFont Measure_;
  // Gives a line without pieces its height: the format of the latest run, or the default one at
  // the start of the document.
  PieceFormat EmptyLineFormat_;
  RichAlignment Alignment_ = RichAlignment::Left;
  std::vector<LinePiece> Line_;
  int Top_ = 0;
  int X_ = 0;
  // Where the next line begins; the first line of a paragraph can begin elsewhere.
  int LineStart_ = 0;
  int Right_ = 0;
};

PieceFormat Layouter::FormatOf(const RichRun& run) const {
  PieceFormat format;
  format.FontName = run.FontName.empty() ? BaseFont_.Name() : run.FontName;
  format.FontHeight = HalfPointsToFontHeight(run.FontHalfPoints);
  if (run.Bold) format.Style.Include(fsBold);
  if (run.Italic) format.Style.Include(fsItalic);
  if (run.Underline || !run.Link.empty()) format.Style.Include(fsUnderline);
  if (run.StrikeOut) format.Style.Include(fsStrikeOut);
  if (run.Color != clWindowText)
    format.Color = run.Color;
  else
    format.Color = run.Link.empty() ? BaseFont_.Color() : LinkColor;
  format.Link = run.Link;
  return format;
}

void Layouter::Select(const PieceFormat& format) {
  Measure_.SetName(format.FontName);
  Measure_.SetHeight(format.FontHeight);
  Measure_.SetStyle(format.Style);
}

void Layouter::Add(const PieceFormat& format, std::string ansi, int width, bool blank) {
  TTextMetrics metrics = CurrentFontEngine().Metrics(Measure_);
  LinePiece piece{{}, metrics.Ascent, metrics.Height - metrics.Ascent, blank};
  // Top and bottom stay 0 until FinishLine knows the line's height.
  piece.Piece.Bounds = Rect(X_, 0, X_ + width, 0);
  piece.Piece.Text = std::move(ansi);
  piece.Piece.FontName = format.FontName;
  piece.Piece.FontHeight = format.FontHeight;
  piece.Piece.Style = format.Style;
  piece.Piece.Color = format.Color;
  piece.Piece.Link = format.Link;
  Line_.push_back(std::move(piece));
  X_ += width;
}

void Layouter::AddWord(const PieceFormat& format, const std::string& ansi) {
  int width = Measure(ansi);
  bool lineHasWords = std::any_of(Line_.begin(), Line_.end(), [](const LinePiece& p) { return !p.Blank; });
  // A line holding only blanks is not finished here, as that would leave an empty-looking line
  // above the word. Bullets and tabs count as words in this test.
  if (X_ + width > Right_ && lineHasWords) FinishLine(false);
  if (X_ + width <= Right_) {
    Add(format, ansi, width, false);
    return;
  }
  // A word wider than a whole line breaks after the last character that fits
  // (at least one per line).
  const FontEngine& engine = CurrentFontEngine();
  std::size_t start = 0;
  int pieceWidth = 0;
  for (std::size_t at = 0; at < ansi.size();) {
    std::size_t next = engine.NextCharIndex(ansi, at);
    int charWidth = Measure(std::string_view(ansi).substr(at, next - at));
    // The test for at > start puts at least one character in each piece, so the loop moves on even
    // when the line is narrower than a character.
    if (at > start && X_ + pieceWidth + charWidth > Right_) {
      Add(format, ansi.substr(start, at - start), pieceWidth, false);
      FinishLine(false);
      start = at;
      pieceWidth = 0;
    }
    pieceWidth += charWidth;
    at = next;
  }
  Add(format, ansi.substr(start), pieceWidth, false);
}

void Layouter::FinishLine(bool lastOfParagraph) {
  int ascent = 0;
  int descent = 0;
  // Without this an empty paragraph or a second line break in a row would take no height.
  if (Line_.empty()) {
    TFont font;
    font.SetName(EmptyLineFormat_.FontName);
    font.SetHeight(EmptyLineFormat_.FontHeight);
    font.SetStyle(EmptyLineFormat_.Style);
    TTextMetrics metrics = CurrentFontEngine().Metrics(font);
    ascent = metrics.Ascent;
    descent = metrics.Height - metrics.Ascent;
  }
  int contentRight = LineStart_;
  std::size_t lastWord = Line_.size();
  for (std::size_t i = 0; i < Line_.size(); ++i) {
    ascent = std::max(ascent, Line_[i].Ascent);
    descent = std::max(descent, Line_[i].Descent);
    // Blanks at the end of the line do not count as content, so they do not push centred or
    // right-aligned text to the left.
    if (!Line_[i].Blank) {
      contentRight = Line_[i].Piece.Bounds.Right;
      lastWord = i;
    }
  }
  int free = Right_ - contentRight;
  int shift = 0;
  if (free > 0 && Alignment_ == RichAlignment::Center) shift = free / 2;
  if (free > 0 && Alignment_ == RichAlignment::Right) shift = free;
  int gaps = 0;
  // Only blanks before the last word are stretched. The last line stays as it is, and so does a
  // line ended by a line break, which also passes true.
  if (free > 0 && Alignment_ == RichAlignment::Justify && !lastOfParagraph && lastWord < Line_.size()) {
    for (std::size_t i = 0; i < lastWord; ++i)
      if (Line_[i].Blank) ++gaps;
  }
  int gap = 0;
  for (std::size_t i = 0; i < Line_.size(); ++i) {
    RichTextPiece& piece = Line_[i].Piece;
    int widen = 0;
    if (gaps > 0 && i < lastWord && Line_[i].Blank) {
      // The remainder goes to the first gaps, one pixel each: 10 free pixels over 3 gaps give 4, 3
      // and 3.
      widen = free / gaps + (gap < free % gaps ? 1 : 0);
      ++gap;
    }
    piece.Bounds.Left += shift;
    piece.Bounds.Right += shift + widen;
    // Each widened blank moves everything after it, but not its own left edge.
    shift += widen;
    piece.Bounds.Top = Top_;
    piece.Bounds.Bottom = Top_ + ascent + descent;
    // Puts all pieces on one baseline: in a line with ascent 20, a piece with ascent 12 starts 8
    // pixels lower.
    piece.TextTop = Top_ + ascent - Line_[i].Ascent;
    Pieces_.push_back(std::move(piece));
  }
  Line_.clear();
  Top_ += ascent + descent;
  X_ = LineStart_;
}

void Layouter::Paragraph(const RichParagraph& paragraph) {
  int left = std::max(0, TwipsToPixels(paragraph.LeftIndent));
  // A negative FirstIndent makes a hanging first line: indents of 720 and -360 twips give 48 for
  // left and 24 here at 96 pixels per inch.
  int first = std::max(0, TwipsToPixels(paragraph.LeftIndent + paragraph.FirstIndent));
  Right_ = Width_ - TwipsToPixels(paragraph.RightIndent);
  Alignment_ = paragraph.Alignment;
  Top_ += TwipsToPixels(paragraph.SpaceBefore);
  X_ = LineStart_ = first;
  // Done before the bullet, which takes its look from the first run. A paragraph without runs
  // keeps the format before it.
  if (!paragraph.Runs.empty()) EmptyLineFormat_ = FormatOf(paragraph.Runs.front());
  if (paragraph.Bullet) {
    PieceFormat format = EmptyLineFormat_;
    format.Style.Exclude(fsUnderline).Exclude(fsStrikeOut);
    format.Color = BaseFont_.Color();
    format.Link.clear();
    Select(format);
    std::string bullet = Utf8ToAnsi(CodePage_, paragraph.BulletText.empty() ? BulletCharacter : paragraph.BulletText);
    Add(format, bullet, Measure(bullet), false);
    // Text starts at the left indent or one blank after the bullet, whichever is further right:
    // with a bullet 5 wide at 24 and a blank of 3, max(48, 32) gives 48.
    X_ = std::max(left, X_ + Measure(" "));
  }
  LineStart_ = left;
  for (const RichRun& run : paragraph.Runs) {
    PieceFormat format = FormatOf(run);
    Select(format);
    for (const Token& token : Tokenize(run.Text)) {
      switch (token.Kind) {
        case TokenKind::Break: FinishLine(true); break;
        case TokenKind::Tab: {
          // The next stop strictly to the right, counted from the layout's left edge: 50 goes to
          // 96, and so does 48. The piece has no text, so Paint skips it, but it keeps its link
          // for LinkAt.
          int stop = (X_ / TabStopPixels + 1) * TabStopPixels;
          Add(format, {}, stop - X_, false);
          break;
        }
        case TokenKind::Blank: {
          std::string ansi(token.Text);
          Add(format, ansi, Measure(ansi), true);
          break;
        }
        case TokenKind::Word: AddWord(format, Utf8ToAnsi(CodePage_, token.Text)); break;
      }
    }
    EmptyLineFormat_ = format;
  }
  // Runs for a paragraph without runs too, which so becomes one empty line.
  FinishLine(true);
  Top_ += TwipsToPixels(paragraph.SpaceAfter);
}

}  // namespace

int TwipsToPixels(int twips) { return MulDiv(twips, ScreenPixelsPerInch, 1440); }

// 144 half-points make an inch, so 24 give -16 at 96 pixels per inch. As in Windows fonts, a
// negative height means the character height without internal leading.
int HalfPointsToFontHeight(int halfPoints) { return -MulDiv(halfPoints, ScreenPixelsPerInch, 144); }

RichTextLayout::RichTextLayout(const RichDocument& document, const TFont& baseFont, int width,
                               win::UINT ansiCodePage)
    : Width_(width) {
  Layouter layouter(baseFont, width, ansiCodePage, Pieces_);
  for (const RichParagraph& paragraph : document.Paragraphs) layouter.Paragraph(paragraph);
  Height_ = layouter.Top();
}

void RichTextLayout::Paint(TCanvas& canvas, TPoint origin) const {
  TRect clip = canvas.ClipRect();
  // A clear brush keeps TextOut from filling the background behind the text.
  canvas.Brush().SetStyle(bsClear);
  TFont& font = canvas.Font();
  for (const RichTextPiece& piece : Pieces_) {
    if (piece.Text.empty()) continue;
    TRect bounds = piece.Bounds;
    OffsetRect(bounds, origin.X, origin.Y);
    TRect visible;
    if (!IntersectRect(visible, bounds, clip)) continue;
    font.SetName(piece.FontName);
    font.SetHeight(piece.FontHeight);
    font.SetStyle(piece.Style);
    font.SetColor(piece.Color);
    canvas.TextOut(bounds.Left, origin.Y + piece.TextTop, piece.Text);
  }
}

// The point is relative to the layout, without the origin that Paint adds. PtInRect leaves out the
// right and bottom edges, so a point on the border of two adjoining pieces belongs to the later
// one.
std::string RichTextLayout::LinkAt(TPoint point) const {
  for (const RichTextPiece& piece : Pieces_)
    if (!piece.Link.empty() && PtInRect(piece.Bounds, point)) return piece.Link;
  return {};
}

}  // namespace ui::richtext
