// TCustomPanel: bevels, border and caption.
#include "ui/Panel.h"

#include "ui/WindowStyles.h"
#include "ui/graphics/DrawTextFlags.h"

namespace ui {

// Keeps the bevel and border settings and turns them into a child layout and a picture that must
// agree. A setter drops an unchanged value, then calls Restyle if the space inside changes, or
// just Invalidate if only the caption moves. AdjustClientRect keeps children off the same strips
// that Paint draws from the outside in: outer bevel, border, inner bevel. NonClientInsets and
// CreateParams both depend on FBorderStyle and have to change together.
TCustomPanel::TCustomPanel() {
  SetBounds(0, 0, 185, 41);
  SetColor(clBtnFace);
}

void TCustomPanel::Restyle() {
  AlignControls();
  PeerChanged(PeerStyle);
  Invalidate();
}

void TCustomPanel::SetBevelInner(TBevelCut cut) {
  if (cut == FBevelInner) return;
  FBevelInner = cut;
  Restyle();
}

void TCustomPanel::SetBevelOuter(TBevelCut cut) {
  if (cut == FBevelOuter) return;
  FBevelOuter = cut;
  Restyle();
}

void TCustomPanel::SetBevelWidth(int width) {
  // Widths below 1 are ignored without an error; bvNone is the way to have no bevel.
  if (width < 1 || width == FBevelWidth) return;
  FBevelWidth = width;
  Restyle();
}

void TCustomPanel::SetBorderWidth(int width) {
  if (width < 0 || width == FBorderWidth) return;
  FBorderWidth = width;
  Restyle();
}

void TCustomPanel::SetBorderStyle(TBorderStyle style) {
  if (style == FBorderStyle) return;
  FBorderStyle = style;
  // The style reaches the window through ExStyle in CreateParams, so the window has to be made
  // anew.
  RecreateWnd();
  Restyle();
}

void TCustomPanel::SetAlignment(TAlignment alignment) {
  if (alignment == FAlignment) return;
  FAlignment = alignment;
  Invalidate();
}

TRect TCustomPanel::NonClientInsets() const {
  return FBorderStyle == bsSingle ? TRect{2, 2, 2, 2} : TRect{};
}

TRect TCustomPanel::AdjustClientRect(TRect rect) const {
  int inset = FBorderWidth;
  // With a border of 3 and both bevels 2 wide the inset is 3 + 2 + 2 = 7. bvSpace takes up room
  // like a visible bevel.
  if (FBevelOuter != bvNone) inset += FBevelWidth;
  if (FBevelInner != bvNone) inset += FBevelWidth;
  InflateRect(rect, -inset, -inset);
  return rect;
}

void TCustomPanel::CreateParams(TCreateParams& params) {
  TCustomControl::CreateParams(params);
  params.WinClassName = ClassName();
  params.Style |= WS_CLIPCHILDREN;
  if (FBorderStyle == bsSingle) params.ExStyle |= WS_EX_CLIENTEDGE;
}

namespace {

// Lines of the given width along the edges: top and left in one colour,
// bottom and right in the other; rect shrinks by the width.
void Frame3D(TCanvas& canvas, TRect& rect, TColor topColor, TColor bottomColor, int width) {
  for (int i = 0; i < width; ++i) {
    canvas.Pen().SetColor(topColor);
    canvas.MoveTo(rect.Left, rect.Bottom - 1);
    canvas.LineTo(rect.Left, rect.Top);
    canvas.LineTo(rect.Right - 1, rect.Top);
    canvas.Pen().SetColor(bottomColor);
    canvas.LineTo(rect.Right - 1, rect.Bottom - 1);
    // A GDI line leaves out its end pixel, so this one runs on to Left - 1 to colour the corner at
    // Left.
    canvas.LineTo(rect.Left - 1, rect.Bottom - 1);
    InflateRect(rect, -1, -1);
  }
}

void Bevel(TCanvas& canvas, TRect& rect, TBevelCut cut, int width) {
  if (cut == bvNone) return;
  TColor top = cut == bvLowered ? clBtnShadow : clBtnHighlight;
  TColor bottom = cut == bvLowered ? clBtnHighlight : clBtnShadow;
  if (cut == bvSpace) top = bottom = clBtnFace;
  Frame3D(canvas, rect, top, bottom, width);
}

}  // namespace

void TCustomPanel::Paint() {
  TCanvas& canvas = Canvas();
  TRect rect = ClientRect();
  Bevel(canvas, rect, FBevelOuter, FBevelWidth);
  Frame3D(canvas, rect, Color(), Color(), FBorderWidth);
  Bevel(canvas, rect, FBevelInner, FBevelWidth);
  canvas.Brush().SetColor(Color());
  canvas.FillRect(rect);
  canvas.Brush().SetStyle(bsClear);
  int height = canvas.TextHeight("W");
  // Centres one line of text: in a rect from 1 to 40 with a height of 16, (1 + 40 - 16) / 2 gives
  // 12, so the text spans 12 to 28.
  rect.Top = (rect.Top + rect.Bottom - height) / 2;
  rect.Bottom = rect.Top + height;
  UINT flags = DT_EXPANDTABS | DT_VCENTER | DT_SINGLELINE;
  if (FAlignment == taCenter) flags |= DT_CENTER;
  else if (FAlignment == taRightJustify) flags |= DT_RIGHT;
  canvas.DrawText(Caption(), rect, flags);
}

}  // namespace ui
