// The installable message-box presenter and the stderr one used until the
// user interface provides the real box.
#include "sysops/MsgBoxPresenter.h"

#include <iostream>
#include <vector>

#include "win/Constants.h"

namespace sysops {

namespace {

// The order matters: DefaultMsgBoxButton uses the position in this list as the number of the
// default button.
std::vector<int> ButtonsOf(win::UINT flags) {
  switch (flags & win::MB_TYPEMASK) {
    case win::MB_OKCANCEL: return {win::IDOK, win::IDCANCEL};
    case win::MB_ABORTRETRYIGNORE: return {win::IDABORT, win::IDRETRY, win::IDIGNORE};
    case win::MB_YESNOCANCEL: return {win::IDYES, win::IDNO, win::IDCANCEL};
    case win::MB_YESNO: return {win::IDYES, win::IDNO};
    case win::MB_RETRYCANCEL: return {win::IDRETRY, win::IDCANCEL};
    default: return {win::IDOK};
  }
}

class TStderrMsgBoxPresenter final : public TMsgBoxPresenter {
 public:
  int Show(const std::string& text, const std::string& caption, win::UINT flags) override {
    std::cerr << caption << ": " << text << std::endl;
    return DefaultMsgBoxButton(flags);
  }
};

// Static and not owned by InstalledPresenter, so it is there to fall back on whenever that is
// null.
TStderrMsgBoxPresenter StderrPresenter;
std::unique_ptr<TMsgBoxPresenter> InstalledPresenter;

}  // namespace

std::unique_ptr<TMsgBoxPresenter> InstallMsgBoxPresenter(std::unique_ptr<TMsgBoxPresenter> presenter) {
  // After the swap the parameter holds the previous presenter, whose ownership passes to the
  // caller; a caller that drops the result destroys it, and references obtained earlier dangle.
  std::swap(InstalledPresenter, presenter);
  return presenter;
}

TMsgBoxPresenter& CurrentMsgBoxPresenter() {
  return InstalledPresenter ? *InstalledPresenter : static_cast<TMsgBoxPresenter&>(StderrPresenter);
}

int DefaultMsgBoxButton(win::UINT flags) {
  std::vector<int> buttons = ButtonsOf(flags);
  // The default button is stored in steps of MB_DEFBUTTON2 (0x100): MB_YESNO with MB_DEFBUTTON2
  // gives index 1, IDNO; with MB_DEFBUTTON3 index 2 is past the end and IDYES is returned.
  std::size_t index = (flags & win::MB_DEFMASK) / win::MB_DEFBUTTON2;
  return index < buttons.size() ? buttons[index] : buttons.front();
}

}  // namespace sysops
