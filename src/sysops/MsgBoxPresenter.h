// The seam between MsgBox and whatever shows the box: the application's
// message box once the user interface installs one; until then a presenter
// that prints the box to stderr and answers with its default button.
#pragma once

#include <memory>
#include <string>

#include "win/Types.h"

namespace sysops {

class TMsgBoxPresenter {
 public:
  TMsgBoxPresenter() = default;
  TMsgBoxPresenter(const TMsgBoxPresenter&) = delete;
  TMsgBoxPresenter& operator=(const TMsgBoxPresenter&) = delete;
  virtual ~TMsgBoxPresenter() = default;

  // flags: the MB_ button set, default button and icon. Returns the
  // identifier of the button chosen (IDOK, IDCANCEL, IDYES, ...).
  virtual int Show(const std::string& text, const std::string& caption, win::UINT flags) = 0;
};

// The presenter of the process; null brings back the stderr one. Returns the
// one it replaces (null for the stderr one).
std::unique_ptr<TMsgBoxPresenter> InstallMsgBoxPresenter(std::unique_ptr<TMsgBoxPresenter> presenter);
TMsgBoxPresenter& CurrentMsgBoxPresenter();

// The button that MB_DEFBUTTONn selects in the MB_ button set of flags; the
// first button when the set has fewer.
int DefaultMsgBoxButton(win::UINT flags);

}  // namespace sysops
