// TUIStateForm: the base of the program's own forms. It makes the keyboard
// cues (focus rectangles and accelerator underlines) follow the user: set up
// from the last input when the form is shown, and switched on as soon as Tab,
// an arrow or Alt is pressed. Controls that draw themselves ask for the
// result with WM_QUERYUISTATE.
#pragma once

#include "ui/Forms.h"

namespace controls {

class TUIStateForm : public ui::TForm {
  UI_CLASS(TUIStateForm)
 public:
  void WndProc(ui::TMessage& message) override;
};

}  // namespace controls
