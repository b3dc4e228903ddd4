// Rendering of model windows into bitmaps.
#include "ui/headless/HeadlessRender.h"

#include "ui/ComboBox.h"
#include "ui/Buttons.h"
#include "ui/Edit.h"
#include "ui/ListBox.h"
#include "ui/graphics/DrawTextFlags.h"
#include "ui/graphics/FrameControl.h"
#include "ui/graphics/RasterDevice.h"

namespace ui {

namespace {

// Draws a tree of windowed controls from the top down: the face, then list items, then what the
// control paints itself, then its children. DrawFace picks the look by dynamic type, and a type it
// does not know gets just its background. RenderInto calls itself for each visible windowed child
// with a shifted origin and a narrower clip, and restores the device state afterwards, so one
// child's settings do not reach the next.
void DrawFace(TWinControl& control, TCanvas& canvas) {
  TRect client = control.ClientRect();
  canvas.Font().Assign(control.Font());
  canvas.Brush().SetColor(control.Color());
  canvas.FillRect(client);
  // Must follow the font's Assign, which would otherwise put the control's own colour back.
  if (!control.Enabled()) canvas.Font().SetColor(clGrayText);
  if (TButton* button = dynamic_cast<TButton*>(&control)) {
    // A push button is filled again with the face colour, so its Color property does not show.
    canvas.Brush().SetColor(clBtnFace);
    canvas.FillRect(client);
    canvas.DrawFrameControl(client, DFC_BUTTON, DFCS_BUTTONPUSH | (control.Enabled() ? 0 : DFCS_INACTIVE));
    if (button->Active()) {
      canvas.Brush().SetColor(clWindowFrame);
      canvas.FrameRect(client);
    }
    // With a clear brush the caption does not paint a background over the face.
    canvas.Brush().SetStyle(bsClear);
    TRect text = client;
    canvas.DrawText(button->Caption(), text, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    return;
  }
  UINT check = 0;
  bool boxed = false;
  if (TCustomCheckBox* box = dynamic_cast<TCustomCheckBox*>(&control)) {
    boxed = true;
    // A grayed box is drawn as checked plus the three-state flag, so it differs from a plain
    // checked one.
    check = DFCS_BUTTONCHECK | (box->State() == cbChecked ? DFCS_CHECKED : 0) |
            (box->State() == cbGrayed ? DFCS_CHECKED | DFCS_BUTTON3STATE : 0);
  } else if (TRadioButton* radio = dynamic_cast<TRadioButton*>(&control)) {
    boxed = true;
    check = DFCS_BUTTONRADIO | (radio->Checked() ? DFCS_CHECKED : 0);
  }
  if (boxed) {
    // Centres the 13-pixel mark: a client height of 17 gives top 2 and bottom 15. The text starts
    // at 17, four pixels after the mark.
    int top = (client.Height() - 13) / 2;
    canvas.DrawFrameControl({0, top, 13, top + 13}, DFC_BUTTON, check | (control.Enabled() ? 0 : DFCS_INACTIVE));
    canvas.Brush().SetStyle(bsClear);
    TRect text{17, 0, client.Right, client.Bottom};
    canvas.DrawText(control.Caption(), text, DT_VCENTER | DT_SINGLELINE);
    return;
  }
  if (TCustomEdit* edit = dynamic_cast<TCustomEdit*>(&control)) {
    // The mask repeats the password character once for each char of the text, so the real text
    // never reaches the canvas.
    std::string text = edit->PasswordChar() ? std::string(edit->Text().size(), edit->PasswordChar()) : edit->Text();
    TRect area{2, 1, client.Right - 2, client.Bottom};
    UINT flags = dynamic_cast<TCustomMemo*>(edit) ? DT_WORDBREAK | DT_NOPREFIX : DT_SINGLELINE | DT_NOPREFIX;
    canvas.Brush().SetStyle(bsClear);
    canvas.DrawText(text, area, flags);
    return;
  }
  if (TCustomComboBox* combo = dynamic_cast<TCustomComboBox*>(&control)) {
    // Ends one pixel before the drop-down button: at a width of 100 the text stops at 82 and the
    // button covers 83 to 100.
    TRect area{2, 0, client.Right - 18, client.Bottom};
    canvas.Brush().SetStyle(bsClear);
    canvas.DrawText(combo->Text(), area, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    canvas.Brush().SetColor(clBtnFace);
    canvas.DrawFrameControl({client.Right - 17, 0, client.Right, client.Bottom}, DFC_BUTTON, DFCS_BUTTONPUSH);
  }
}

void RenderInto(TWinControl& control, RasterDevice& device) {
  TCanvas canvas(&device);
  DrawFace(control, canvas);
  if (TCustomListBox* list = dynamic_cast<TCustomListBox*>(&control)) {
    for (int i = list->TopIndex(); i < list->Items().Count(); ++i) {
      TRect rect = list->ItemRect(i);
      // Items below the client area are not painted; one that is partly visible at the bottom
      // still is.
      if (rect.Top >= list->ClientHeight()) break;
      list->PaintItem(device, i, rect, list->ItemDrawState(i));
    }
  }
  control.PaintWindow(device);
  for (int i = 0; i < control.ControlCount(); ++i) {
    TWinControl* child = dynamic_cast<TWinControl*>(&control.Controls(i));
    if (!child || !child->WindowVisible()) continue;
    TPaintDeviceState saved = device.State();
    TPoint origin = device.Origin();
    TPoint childOrigin = child->ClientOrigin();
    TPoint parentOrigin = control.ClientOrigin();
    // Moves the origin by the distance between the two client areas: with the parent at 100, the
    // child at 130 and a device origin of 0, the child draws from 30.
    device.SetOrigin({origin.X + childOrigin.X - parentOrigin.X, origin.Y + childOrigin.Y - parentOrigin.Y});
    // Comes after SetOrigin because the rectangle is in the child's coordinates. If nothing is
    // left of the clip, the child and everything under it are skipped.
    device.IntersectClipRect(child->ClientRect());
    if (!IsRectEmpty(device.ClipRect())) RenderInto(*child, device);
    device.SetState(saved);
  }
}

}  // namespace

void RenderWindow(TWinControl& control, TBitmap& bitmap) {
  bitmap.SetSize(control.ClientWidth(), control.ClientHeight());
  RasterDevice device(bitmap);
  RenderInto(control, device);
}

}  // namespace ui
