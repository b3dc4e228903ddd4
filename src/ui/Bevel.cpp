// TBevel: the box, frame and line shapes in the 3-D colours.
#include "ui/Bevel.h"

namespace ui {

// Paints a bevel from adjoining lines in the highlight and shadow colours, which trade places
// between lowered and raised. The setters ask for a repaint only on a real change, and Paint works
// everything out afresh from shape, style and current size.
TBevel::TBevel() { SetBounds(0, 0, 50, 50); }

void TBevel::SetShape(TBevelShape shape) {
  if (shape == FShape) return;
  FShape = shape;
  Invalidate();
}

void TBevel::SetStyle(TBevelStyle style) {
  if (style == FStyle) return;
  FStyle = style;
  Invalidate();
}

void TBevel::Paint() {
  TCanvas& canvas = Canvas();
  TColor color1 = FStyle == bsLowered ? clBtnShadow : clBtnHighlight;
  TColor color2 = FStyle == bsLowered ? clBtnHighlight : clBtnShadow;
  auto line = [&](TColor color, int x1, int y1, int x2, int y2) {
    canvas.Pen().SetColor(color);
    canvas.MoveTo(x1, y1);
    canvas.LineTo(x2, y2);
  };
  // Upper-left edges in the first colour, lower-right ones in the second.
  auto box = [&](TColor first, TColor second, TRect r) {
    canvas.Pen().SetColor(first);
    // One trip round from the lower left; the pen position carries over the colour change at the
    // upper right.
    canvas.MoveTo(r.Left, r.Bottom);
    canvas.LineTo(r.Left, r.Top);
    canvas.LineTo(r.Right, r.Top);
    canvas.Pen().SetColor(second);
    canvas.LineTo(r.Right, r.Bottom);
    canvas.LineTo(r.Left, r.Bottom);
  };
  int w = Width();
  int h = Height();
  switch (FShape) {
    case bsBox: box(color1, color2, {0, 0, w - 1, h - 1}); break;
    case bsFrame:
      // Two outlines one pixel apart: at 50 by 50 this one runs from 1,1 to 49,49, and the next is
      // drawn over it from 0,0 to 48,48.
      box(color2, color2, {1, 1, w - 1, h - 1});
      box(color1, color1, {0, 0, w - 2, h - 2});
      break;
    case bsTopLine:
      line(color1, 0, 0, w, 0);
      line(color2, 0, 1, w, 1);
      break;
    case bsBottomLine:
      line(color1, 0, h - 2, w, h - 2);
      line(color2, 0, h - 1, w, h - 1);
      break;
    case bsLeftLine:
      line(color1, 0, 0, 0, h);
      line(color2, 1, 0, 1, h);
      break;
    case bsRightLine:
      line(color1, w - 2, 0, w - 2, h);
      line(color2, w - 1, 0, w - 1, h);
      break;
    // Draws nothing; the control only takes up room.
    case bsSpacer: break;
  }
}

}  // namespace ui
