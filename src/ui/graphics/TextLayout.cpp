// DrawText's line building; see TextLayout.h for the rules.
#include "ui/graphics/TextLayout.h"

#include <optional>

#include "ui/graphics/DrawTextFlags.h"
#include "ui/graphics/Font.h"
#include "ui/graphics/FontEngine.h"

namespace ui {

namespace {

// LayoutText turns a text into measured lines: prefixes are resolved first, then the result is cut
// at line ends, and with word breaking LineBreaker cuts each hard line further. Lines are index
// ranges into the resolved text, which is why the accelerator is stored as an index into it too.
// LineWidth serves both the fitting test and the reported width, so the two agree.
struct TPrefixedText {
  std::string Text;
  std::optional<std::size_t> Accelerator;  // index in Text
};

// "&Save && E&xit" becomes "Save & Exit" with accelerator 0: only the first single "&" marks a
// character, while later ones and one at the end are just dropped.
TPrefixedText ResolvePrefixes(std::string_view text) {
  TPrefixedText result;
  // A trail byte of a double-byte character is never 0x26, so "&" can be
  // found byte by byte.
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '&') {
      result.Text += text[i];
    } else if (i + 1 < text.size() && text[i + 1] == '&') {
      result.Text += '&';
      ++i;
    } else if (i + 1 < text.size() && !result.Accelerator) {
      result.Accelerator = result.Text.size();
    }
  }
  return result;
}

int TabWidth(const TFont& font) {
  int width = 8 * CurrentFontEngine().Metrics(font).AveCharWidth;
  // LineWidth divides by this, so it must not be 0.
  return width > 0 ? width : 1;
}

// Keeps a reference to the font, which must outlive it.
class LineBreaker {
 public:
  LineBreaker(const TFont& font, int maxWidth, bool expandTabs)
      : Font(font), MaxWidth(maxWidth), ExpandTabs(expandTabs) {}

  // Splits one hard line into the pieces that fit; calls emit(begin, end) with indexes into line.
  template <class Emit>
  void Break(std::string_view line, Emit emit) const {
    std::size_t position = 0;
    do {
      std::string_view rest = line.substr(position);
      if (Fits(rest)) {
        emit(position, line.size());
        return;
      }
      std::optional<std::size_t> end = LastFittingBreak(line, position);
      if (end) {
        emit(position, *end);
        // Blanks at a break belong to no piece; if they end the line, the loop stops without an
        // empty last piece.
        position = *end;
        while (position < line.size() && line[position] == ' ') ++position;
      } else {
        std::size_t cut = LastFittingCharacter(line, position);
        emit(position, cut);
        position = cut;
      }
    } while (position < line.size());
  }

 private:
  bool Fits(std::string_view text) const { return LineWidth(Font, text, ExpandTabs) <= MaxWidth; }

  // The end of the longest run of whole words from position that fits.
  std::optional<std::size_t> LastFittingBreak(std::string_view line, std::size_t position) const {
    std::optional<std::size_t> best;
    // A candidate is the first blank after a word. With room for 8 equal characters, "one two
    // three" has ends at 3 and 7 that fit, so 7 wins and the next piece starts at 8.
    for (std::size_t k = position + 1; k < line.size(); ++k) {
      if (line[k] != ' ' || line[k - 1] == ' ') continue;
      if (!Fits(line.substr(position, k - position))) break;
      best = k;
    }
    return best;
  }

  std::size_t LastFittingCharacter(std::string_view line, std::size_t position) const {
    const FontEngine& engine = CurrentFontEngine();
    // The first character is taken even if it is too wide, so that Break moves on at any width.
    // Stepping with NextCharIndex keeps a cut off the middle of a character.
    std::size_t cut = engine.NextCharIndex(line, position);
    while (cut < line.size()) {
      std::size_t next = engine.NextCharIndex(line, cut);
      if (!Fits(line.substr(position, next - position))) break;
      cut = next;
    }
    return cut;
  }

  const TFont& Font;
  int MaxWidth;
  bool ExpandTabs;
};

}  // namespace

int LineWidth(const TFont& font, std::string_view line, bool expandTabs) {
  const FontEngine& engine = CurrentFontEngine();
  if (!expandTabs) return engine.TextWidth(font, line);
  int tabWidth = TabWidth(font);
  int x = 0;
  std::size_t start = 0;
  for (std::size_t tab = line.find('\t'); tab != std::string_view::npos; tab = line.find('\t', start)) {
    x += engine.TextWidth(font, line.substr(start, tab - start));
    // Goes to the next stop, even from a stop: with tab width 48, x = 20 gives 48 and x = 48 gives
    // 96.
    x = (x / tabWidth + 1) * tabWidth;
    start = tab + 1;
  }
  return x + engine.TextWidth(font, line.substr(start));
}

TTextLayout LayoutText(std::string_view text, const TFont& font, int maxWidth, win::UINT format) {
  TTextLayout layout;
  layout.LineHeight = CurrentFontEngine().Metrics(font).Height;
  // Empty text has no lines and no height, but LineHeight is already set.
  if (text.empty()) return layout;

  TPrefixedText prefixed;
  if (format & DT_NOPREFIX)
    prefixed.Text = std::string(text);
  else
    prefixed = ResolvePrefixes(text);
  const std::string& display = prefixed.Text;
  bool expandTabs = (format & DT_EXPANDTABS) != 0;
  bool singleLine = (format & DT_SINGLELINE) != 0;
  bool wordBreak = (format & DT_WORDBREAK) != 0 && !singleLine;

  auto addLine = [&](std::size_t begin, std::size_t end) {
    TTextLine line;
    line.Text = display.substr(begin, end - begin);
    line.Width = LineWidth(font, line.Text, expandTabs);
    // The position is made relative to the line that holds it. An accelerator on a blank dropped
    // at a break falls in no line and is not marked.
    if (prefixed.Accelerator && *prefixed.Accelerator >= begin && *prefixed.Accelerator < end) {
      line.AcceleratorBegin = *prefixed.Accelerator - begin;
      line.AcceleratorEnd = CurrentFontEngine().NextCharIndex(line.Text, line.AcceleratorBegin);
    }
    if (line.Width > layout.Width) layout.Width = line.Width;
    layout.Lines.push_back(std::move(line));
  };
  LineBreaker breaker(font, maxWidth, expandTabs);
  auto addHardLine = [&](std::size_t begin, std::size_t end) {
    // An empty hard line is added as it is, so it still counts in the height.
    if (!wordBreak || begin == end) {
      addLine(begin, end);
      return;
    }
    // Break reports indexes within the hard line, so begin is added back.
    breaker.Break(std::string_view(display).substr(begin, end - begin),
                  [&](std::size_t b, std::size_t e) { addLine(begin + b, begin + e); });
  };

  if (singleLine) {
    // Line ends stay in the text here and are measured with it.
    addHardLine(0, display.size());
  } else {
    std::size_t begin = 0;
    for (std::size_t i = 0; i < display.size(); ++i) {
      if (display[i] != '\r' && display[i] != '\n') continue;
      addHardLine(begin, i);
      // A CR LF pair ends one line, not two.
      if (display[i] == '\r' && i + 1 < display.size() && display[i + 1] == '\n') ++i;
      begin = i + 1;
    }
    // What follows the last line end is a line even when empty: "a\n" gives two lines.
    addHardLine(begin, display.size());
  }
  layout.Height = static_cast<int>(layout.Lines.size()) * layout.LineHeight;
  return layout;
}

}  // namespace ui
