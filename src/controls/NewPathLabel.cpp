// TNewPathLabel: painting the shortened path.
#include "controls/NewPathLabel.h"

#include "controls/MinimizePath.h"
#include "ui/graphics/DrawTextFlags.h"

namespace controls {

using namespace ui;

// Shortens the caption anew each time it is painted, measured against the current font and client
// width, so no shortened text is stored.
TNewPathLabel::TNewPathLabel() {
  SetAutoSize(false);
  SetShowAccelChar(false);
}

std::string TNewPathLabel::DisplayText() {
  // MinimizePath is given this canvas, so the label's font must be set first; Paint selects no
  // font itself and relies on this too.
  Canvas().Font().Assign(Font());
  return MinimizePath(Caption(), Canvas(), ClientWidth());
}

void TNewPathLabel::Paint() {
  TCanvas& canvas = Canvas();
  TRect rect = ClientRect();
  std::string text = DisplayText();
  if (!Transparent()) {
    canvas.Brush().SetColor(Color());
    canvas.FillRect(rect);
  }
  canvas.Brush().SetStyle(bsClear);
  UINT flags = DT_NOPREFIX | DT_EXPANDTABS;
  if (Alignment() == taRightJustify) flags |= DT_RIGHT;
  else if (Alignment() == taCenter) flags |= DT_CENTER;
  if (WordWrap()) flags |= DT_WORDBREAK;
  if (!Enabled()) {
    TRect shifted = rect;
    OffsetRect(shifted, 1, 1);
    canvas.Font().SetColor(clBtnHighlight);
    // The highlight copy goes first, one pixel right and down; the shadow copy then covers it,
    // which gives the engraved look.
    canvas.DrawText(text, shifted, flags);
    canvas.Font().SetColor(clBtnShadow);
  }
  canvas.DrawText(text, rect, flags);
}

}  // namespace controls
