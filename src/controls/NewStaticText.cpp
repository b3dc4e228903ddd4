// TNewStaticText: the STATIC window, its size and its accelerator.
#include "controls/NewStaticText.h"

#include "ui/WindowStyles.h"
#include "ui/graphics/DrawTextFlags.h"
#include "ui/graphics/PaintDevice.h"

namespace controls {

using namespace ui;

// Keeps a STATIC window fitted to its caption. Changes of caption, font, word wrap or accelerator
// display all end in AdjustBounds, which measures with the same GetDrawTextFlags that PaintWindow
// draws with, so size and drawing agree. Word wrap and accelerator display are also window styles,
// read in CreateParams, so their setters re-create the window before fitting it.
TNewStaticText::TNewStaticText() { SetBounds(0, 0, 65, 17); }

void TNewStaticText::CreateParams(TCreateParams& params) {
  TWinControl::CreateParams(params);
  params.WinClassName = "STATIC";
  params.Style |= SS_NOTIFY;
  if (!FWordWrap) params.Style |= SS_LEFTNOWORDWRAP;
  if (!FShowAccelChar) params.Style |= SS_NOPREFIX;
}

void TNewStaticText::SetAutoSize(bool autoSize) {
  if (autoSize == FAutoSize) return;
  FAutoSize = autoSize;
  if (autoSize) AdjustBounds();
}

void TNewStaticText::SetFocusControl(TWinControl* control) {
  if (control == FFocusControl) return;
  // The registration moves from the old control to the new one, so that Notification hears of the
  // destruction of the current target and clears the pointer before it dangles.
  if (FFocusControl) FFocusControl->RemoveFreeNotification(*this);
  FFocusControl = control;
  if (control) control->FreeNotification(*this);
}

void TNewStaticText::SetShowAccelChar(bool show) {
  if (show == FShowAccelChar) return;
  FShowAccelChar = show;
  RecreateWnd();
  AdjustBounds();
}

void TNewStaticText::SetWordWrap(bool wordWrap) {
  if (wordWrap == FWordWrap) return;
  FWordWrap = wordWrap;
  RecreateWnd();
  AdjustBounds();
}

UINT TNewStaticText::GetDrawTextFlags() const {
  UINT flags = DT_EXPANDTABS | DT_NOCLIP;
  if (FWordWrap) flags |= DT_WORDBREAK;
  if (!FShowAccelChar) flags |= DT_NOPREFIX;
  return flags;
}

void TNewStaticText::AdjustBounds() {
  // While loading, properties may still be incomplete; Loaded calls this again for the one fit
  // that counts.
  if (Loading() || !FAutoSize) return;
  // The pixel taken off here is added back in SetBounds: a label 65 wide wraps at 64. Without
  // this, the wrapping width could creep up by one with every fit.
  TRect rect = Rect(0, 0, Width() > 0 ? Width() - 1 : 0, 0);
  std::string text = Caption();
  // So that an empty caption (or a lone accelerator mark) still measures one line.
  if (text.empty() || (FShowAccelChar && text == "&")) text += ' ';
  // A canvas without a device measures as a screen device context does.
  TCanvas canvas;
  canvas.Font().Assign(Font());
  canvas.DrawText(text, rect, DT_CALCRECT | GetDrawTextFlags());
  SetBounds(Left(), Top(), rect.Right + 1, rect.Bottom + 1);
}

void TNewStaticText::TextChanged() {
  AdjustBounds();
  Invalidate();
}

void TNewStaticText::FontChanged() {
  TWinControl::FontChanged();
  AdjustBounds();
}

void TNewStaticText::Loaded() {
  TWinControl::Loaded();
  AdjustBounds();
}

void TNewStaticText::Notification(TComponent& component, TOperation operation) {
  TWinControl::Notification(component, operation);
  if (operation == opRemove && &component == FFocusControl) FFocusControl = nullptr;
}

void TNewStaticText::WndProc(TMessage& message) {
  // The message stops here whether or not the character matches; Result becomes 1 only when the
  // focus was moved.
  if (message.Msg == CM_DIALOGCHAR) {
    if (FFocusControl && Enabled() && FShowAccelChar && IsAccel(static_cast<char>(message.WParam), Caption()) &&
        FFocusControl->CanFocus()) {
      FFocusControl->SetFocus();
      message.Result = 1;
    }
    return;
  }
  TWinControl::WndProc(message);
}

// What the STATIC window draws: its background and its caption, accelerator
// underlines hidden while the keyboard cues are.
void TNewStaticText::PaintWindow(PaintDevice& device) {
  TCanvas canvas(&device);
  canvas.Brush().SetColor(Color());
  canvas.FillRect(ClientRect());
  canvas.Brush().SetStyle(bsClear);
  canvas.Font().Assign(Font());
  if (!Enabled()) canvas.Font().SetColor(clGrayText);
  UINT flags = GetDrawTextFlags();
  // Added for painting only: the accelerator mark is still processed and just its underline is
  // left out, so the measured size stays valid.
  if (UIState() & UISF_HIDEACCEL) flags |= DT_HIDEPREFIX;
  TRect rect = ClientRect();
  canvas.DrawText(Caption(), rect, flags);
  TWinControl::PaintWindow(device);
}

}  // namespace controls
