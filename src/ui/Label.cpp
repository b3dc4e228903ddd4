// TCustomLabel: painting, auto-size and the accelerator.
#include "ui/Label.h"

#include "ui/graphics/DrawTextFlags.h"

namespace ui {

// Fits a label to its caption, paints it and answers its accelerator. Setters ignore an unchanged
// value; otherwise they store it, refit through AdjustBounds where the measured size may change,
// and repaint where needed. AdjustBounds and Paint share DrawTextFlags, so text is measured with
// the same wrapping and prefix rules it is drawn with.
TCustomLabel::TCustomLabel() { SetBounds(0, 0, 65, 17); }

void TCustomLabel::SetAutoSize(bool autoSize) {
  if (autoSize == FAutoSize) return;
  FAutoSize = autoSize;
  AdjustBounds();
}

void TCustomLabel::SetWordWrap(bool wordWrap) {
  if (wordWrap == FWordWrap) return;
  FWordWrap = wordWrap;
  AdjustBounds();
  Invalidate();
}

void TCustomLabel::SetAlignment(TAlignment alignment) {
  if (alignment == FAlignment) return;
  FAlignment = alignment;
  Invalidate();
}

void TCustomLabel::SetLayout(TTextLayout layout) {
  if (layout == FLayout) return;
  FLayout = layout;
  Invalidate();
}

void TCustomLabel::SetShowAccelChar(bool show) {
  if (show == FShowAccelChar) return;
  FShowAccelChar = show;
  AdjustBounds();
  Invalidate();
}

void TCustomLabel::SetTransparent(bool transparent) {
  if (transparent == FTransparent) return;
  FTransparent = transparent;
  Invalidate();
}

void TCustomLabel::SetFocusControl(TWinControl* control) {
  if (control == FFocusControl) return;
  // The notifications move along with the pointer, so Notification can clear it when the control
  // is destroyed.
  if (FFocusControl) FFocusControl->RemoveFreeNotification(*this);
  FFocusControl = control;
  if (control) control->FreeNotification(*this);
}

void TCustomLabel::Notification(TComponent& component, TOperation operation) {
  TGraphicControl::Notification(component, operation);
  if (operation == opRemove && &component == FFocusControl) FFocusControl = nullptr;
}

UINT TCustomLabel::DrawTextFlags() const {
  UINT flags = DT_EXPANDTABS;
  if (FWordWrap) flags |= DT_WORDBREAK;
  if (FAlignment == taRightJustify) flags |= DT_RIGHT;
  else if (FAlignment == taCenter) flags |= DT_CENTER;
  if (!FShowAccelChar) flags |= DT_NOPREFIX;
  return flags;
}

void TCustomLabel::AdjustBounds() {
  // Loaded calls this again once the properties have been read.
  if (Loading() || !FAutoSize) return;
  TRect rect = ClientRect();
  std::string text = Caption();
  // An empty caption still measures one line.
  if (text.empty() || (FShowAccelChar && text == "&")) text += ' ';
  TCanvas& canvas = Canvas();
  canvas.Font().Assign(Font());
  canvas.DrawText(text, rect, DrawTextFlags() | DT_CALCRECT);
  int left = Left();
  // Keeps the right edge in place: Left 100 and Width 65 with text 40 wide give Left 125, so the
  // edge stays at 165.
  if (FAlignment == taRightJustify) left += Width() - rect.Right;
  SetBounds(left, Top(), rect.Right, rect.Bottom);
}

void TCustomLabel::Paint() {
  TCanvas& canvas = Canvas();
  TRect rect = ClientRect();
  if (!FTransparent) {
    canvas.Brush().SetColor(Color());
    canvas.Brush().SetStyle(bsSolid);
    canvas.FillRect(rect);
  }
  // A clear brush keeps the text from filling its background.
  canvas.Brush().SetStyle(bsClear);
  UINT flags = DrawTextFlags();
  // Text 13 high in a label of 17 leaves 4: tlBottom moves it down 4, tlCenter 2.
  if (FLayout != tlTop) {
    TRect measured = rect;
    canvas.DrawText(Caption(), measured, flags | DT_CALCRECT);
    int offset = rect.Height() - measured.Height();
    rect.Top += FLayout == tlBottom ? offset : offset / 2;
  }
  // The highlight copy goes first, one pixel down and right, so the shadow-coloured text lies on
  // top and looks engraved.
  if (!Enabled()) {
    TRect shifted = rect;
    OffsetRect(shifted, 1, 1);
    canvas.Font().SetColor(clBtnHighlight);
    canvas.DrawText(Caption(), shifted, flags);
    canvas.Font().SetColor(clBtnShadow);
  }
  canvas.DrawText(Caption(), rect, flags);
}

void TCustomLabel::TextChanged() {
  AdjustBounds();
  Invalidate();
}

void TCustomLabel::FontChanged() {
  TGraphicControl::FontChanged();
  AdjustBounds();
}

void TCustomLabel::Loaded() {
  TGraphicControl::Loaded();
  AdjustBounds();
}

void TCustomLabel::WndProc(TMessage& message) {
  if (message.Msg == CM_DIALOGCHAR) {
    // Result 1 reports the character as used; when a condition fails, Result is left alone so
    // another control may claim it.
    if (FFocusControl && Enabled() && FShowAccelChar && IsAccel(static_cast<char>(message.WParam), Caption()) &&
        FFocusControl->CanFocus()) {
      FFocusControl->SetFocus();
      message.Result = 1;
    }
    return;
  }
  TGraphicControl::WndProc(message);
}

}  // namespace ui
