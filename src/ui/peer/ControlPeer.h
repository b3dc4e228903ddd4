// The widgetset face of a windowed control. The model holds every value; a
// peer mirrors it in a native widget. It is made when the control gets its
// handle, told after every change of state by what changed (it reads the new
// values from the control), asked to repaint, and destroyed with the handle.
// Input goes the other way, as calls on the model (see ui/Input.h and the
// ...ByUser methods of the controls). Every method has a no-op default.
#pragma once

#include "ui/graphics/Types.h"

namespace ui {

// What changed; controls outside the framework use values from PeerCustom on.
enum PeerChange : unsigned {
  PeerBounds,       // Left, Top, Width, Height (and a form's client size)
  PeerText,         // Caption / Text
  PeerVisible,
  PeerEnabled,
  PeerFont,
  PeerColor,
  PeerFocus,        // the control gained or lost the focus
  PeerZOrder,       // order among the parent's children changed
  PeerTabOrder,
  PeerItems,        // items of a list or combo box, lines of a memo, pages of a notebook
  PeerItemIndex,    // selection of a list or combo box
  PeerItemHeight,   // item heights of a list or combo box
  PeerChecked,      // check box / radio button state
  PeerDefault,      // a button's default or cancel state, or its look as the active button
  PeerReadOnly,
  PeerMaxLength,
  PeerPasswordChar,
  PeerSelection,    // caret and selection of an edit or memo
  PeerScrollBars,
  PeerWordWrap,
  PeerAlignment,
  PeerStyle,        // list / combo style, bevel shape, panel bevels, ...
  PeerBorder,       // border style and border icons of a form or control
  PeerWindowState,  // normal, minimized, maximized
  PeerPageIndex,    // active page of a notebook
  PeerSystemMenu,   // items of a form's system menu
  PeerModal,        // a form entered or left its modal loop
  PeerActivate,     // a form is to become the active window
  PeerDropDown,     // a combo box's list opened or closed
  PeerUIState,      // keyboard cues (focus rectangles, accelerator marks) shown or hidden
  PeerCustom = 0x100,
};

class ControlPeer {
 public:
  ControlPeer() = default;
  ControlPeer(const ControlPeer&) = delete;
  ControlPeer& operator=(const ControlPeer&) = delete;
  virtual ~ControlPeer() = default;

  virtual void Changed(unsigned what) { (void)what; }
  // Part of the client area needs painting (the whole area when rect is empty).
  virtual void Invalidate(const TRect& rect) { (void)rect; }
  // Paint what is invalid now, before returning.
  virtual void Update() {}
};

}  // namespace ui
