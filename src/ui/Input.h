// User input as the widgetsets and the headless driver deliver it to the
// model. The keyboard path is the dialog manager's: a key the focused control
// does not want (WM_GETDLGCODE, CM_WANTSPECIALKEY) goes to the form as a
// dialog key (Tab, arrows, Enter, Esc; with Alt every key), otherwise to the
// form's key preview and then the control; an Alt character, and a character
// the control does not want, is tried as an accelerator. Exceptions raised by
// handlers go to the application's exception handler, never back to the
// caller, so no exception crosses a widgetset's event loop.
#pragma once

#include "ui/Control.h"

namespace ui {

// Key down and up for the focused control; with ssAlt the system-key path.
// True when dialog handling consumed the key (no character follows it).
bool DeliverKeyDown(TWinControl& focused, WORD key, TShiftState shift);
void DeliverKeyUp(TWinControl& focused, WORD key, TShiftState shift);
// A typed character (WM_CHAR), or with alt an Alt+character (WM_SYSCHAR).
void DeliverChar(TWinControl& focused, char character, bool alt = false);

// Mouse input on control, in its client coordinates. A windowed control
// passes it to the graphic child under the point.
void DeliverMouseDown(TControl& control, TMouseButton button, TShiftState shift, int x, int y);
void DeliverMouseMove(TControl& control, TShiftState shift, int x, int y);
void DeliverMouseUp(TControl& control, TMouseButton button, TShiftState shift, int x, int y);
void DeliverDoubleClick(TControl& control, TMouseButton button, TShiftState shift, int x, int y);

// The shift keys held with the key or mouse input being delivered (what
// GetKeyState would tell).
TShiftState KeyboardShiftState();
// The last input delivered came from the keyboard (keyboard cues follow it).
bool LastInputFromKeyboard();

// Runs action; an exception it raises goes to Application().HandleException.
template <class Action>
void Guarded(Action&& action);

// Where the mouse is held down: mouse input goes to the capturing control.
void SetCaptureControl(TControl* control);
TControl* GetCaptureControl();

}  // namespace ui

#include "ui/Application.h"

namespace ui {

template <class Action>
void Guarded(Action&& action) {
  try {
    action();
  } catch (...) {
    Application().HandleException(std::current_exception());
  }
}

}  // namespace ui
