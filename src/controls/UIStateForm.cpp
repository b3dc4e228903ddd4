// TUIStateForm: WM_CHANGEUISTATE when shown and on the dialog keys.
#include "controls/UIStateForm.h"

#include "ui/VirtualKeys.h"
#include "ui/WindowApi.h"

namespace controls {

using namespace ui;

namespace {

WPARAM MAKEWPARAM(WORD low, WORD high) { return static_cast<WPARAM>(low) | static_cast<WPARAM>(high) << 16; }

}  // namespace

void TUIStateForm::WndProc(TMessage& message) {
  switch (message.Msg) {
    case CM_SHOWINGCHANGED:
      // The framework's notice that the window was shown or hidden (on
      // Windows: WM_SHOWWINDOW); the system then sets the cues by the last input.
      if (Showing()) SendMessage(Handle(), WM_CHANGEUISTATE, MAKEWPARAM(UIS_INITIALIZE, 0), 0);
      break;
    case CM_DIALOGKEY:
      switch (message.WParam) {
        case VK_TAB:
        case VK_LEFT:
        case VK_RIGHT:
        case VK_UP:
        case VK_DOWN:
          SendMessage(Handle(), WM_CHANGEUISTATE, MAKEWPARAM(UIS_CLEAR, UISF_HIDEFOCUS), 0);
          break;
        case VK_MENU:
          SendMessage(Handle(), WM_CHANGEUISTATE, MAKEWPARAM(UIS_CLEAR, UISF_HIDEFOCUS | UISF_HIDEACCEL), 0);
          break;
        default:
          break;
      }
      break;
    default:
      break;
  }
  TForm::WndProc(message);
}

}  // namespace controls
