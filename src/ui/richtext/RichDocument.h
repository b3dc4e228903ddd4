// The rich text model that the RTF reader produces and the viewers show:
// paragraphs with their alignment, indents and bullet, each a list of runs of
// equally formatted text. Text is UTF-8, so characters that the ANSI code page
// cannot hold (\uN) survive up to the screen; Utf8ToAnsi (AnsiCodePages.h)
// gives the engine's ANSI form where a caller needs it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ui/graphics/Color.h"
#include "win/Types.h"

namespace ui::richtext {

// The default size of rich text, 12 points, in half-points as \fs counts.
constexpr int DefaultFontHalfPoints = 24;

struct RichRun {
  // UTF-8. '\t' is a tab and '\n' a line break inside the paragraph (\line);
  // there are no other control characters.
  std::string Text;
  // Empty when the text names no font: the control's own font applies.
  std::string FontName;
  int FontHalfPoints = DefaultFontHalfPoints;
  bool Bold = false;
  bool Italic = false;
  bool Underline = false;
  bool StrikeOut = false;
  // clWindowText for the automatic colour (\cf0, or no colour table).
  TColor Color = clWindowText;
  // What clicking the run opens: the target of a HYPERLINK field or the web
  // address detected in the text. Empty when the run is no link.
  std::string Link;

  bool SameFormat(const RichRun& other) const;
};

enum class RichAlignment { Left, Center, Right, Justify };

struct RichParagraph {
  RichAlignment Alignment = RichAlignment::Left;
  // In twips (1/1440 inch), as rich text gives them. FirstIndent is relative
  // to LeftIndent and may be negative (a hanging bullet).
  int LeftIndent = 0;
  int RightIndent = 0;
  int FirstIndent = 0;
  int SpaceBefore = 0;
  int SpaceAfter = 0;
  bool Bullet = false;
  // The bullet or number as the text gives it (\pntext, \listtext), without
  // the tab after it; empty for a plain bullet.
  std::string BulletText;
  std::vector<RichRun> Runs;

  std::string Text() const;
};

struct RichDocument {
  // The document's ANSI code page (\ansicpg, else 1252).
  win::UINT CodePage = 1252;
  std::vector<RichParagraph> Paragraphs;

  // The text as a memo holds it: UTF-8, lines (paragraphs and \line breaks)
  // separated by CR LF, without bullets.
  std::string PlainText() const;
};

}  // namespace ui::richtext
