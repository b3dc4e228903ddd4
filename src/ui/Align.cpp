// Alignment of children: top, bottom, left and right edges in turn, then the
// client control in what is left.
#include <algorithm>

#include "ui/Control.h"

namespace ui {

// Lays out the children of a windowed control against the edges of its client area. Each
// edge-aligned control is stretched along its edge and its thickness is cut from a shared
// rectangle, so later controls get what remains. A nesting counter holds the layout back until the
// last EnableAlign runs it once; a call at level zero does nothing.
void TWinControl::EnableAlign() {
  if (FAlignLevel > 0 && --FAlignLevel == 0) AlignControls();
}

void TWinControl::AlignControls() {
  // FAligning turns away a request made from inside the SetBounds calls below.
  if (FAlignLevel > 0 || FAligning) return;
  FAligning = true;
  TRect rect = AdjustClientRect(ClientRect());
  auto place = [&](TAlign align) {
    std::vector<TControl*> controls;
    for (TControl* control : FControls)
      if (control->Align() == align && control->Visible()) controls.push_back(control);
    // The control nearest to the edge goes first.
    std::stable_sort(controls.begin(), controls.end(), [align](TControl* a, TControl* b) {
      switch (align) {
        case alTop: return a->Top() < b->Top();
        case alBottom: return a->Top() + a->Height() > b->Top() + b->Height();
        case alLeft: return a->Left() < b->Left();
        case alRight: return a->Left() + a->Width() > b->Left() + b->Width();
        default: return false;
      }
    });
    for (TControl* control : controls) {
      switch (align) {
        case alTop:
          control->SetBounds(rect.Left, rect.Top, rect.Width(), control->Height());
          // Height is read again after SetBounds, so the cut matches the size the control ended up
          // with.
          rect.Top += control->Height();
          break;
        case alBottom:
          control->SetBounds(rect.Left, rect.Bottom - control->Height(), rect.Width(), control->Height());
          rect.Bottom -= control->Height();
          break;
        case alLeft:
          control->SetBounds(rect.Left, rect.Top, control->Width(), rect.Height());
          rect.Left += control->Width();
          break;
        case alRight:
          control->SetBounds(rect.Right - control->Width(), rect.Top, control->Width(), rect.Height());
          rect.Right -= control->Width();
          break;
        case alClient:
          control->SetBounds(rect.Left, rect.Top, rect.Width(), rect.Height());
          break;
        case alNone:
          break;
      }
    }
  };
  // The order decides the corners: in a 200 by 100 area a top control 20 high gets the full width,
  // then a left one starts at y 20 and is 80 high.
  for (TAlign align : {alTop, alBottom, alLeft, alRight, alClient}) place(align);
  FAligning = false;
}

}  // namespace ui
