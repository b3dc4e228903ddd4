// The engine's message boxes (sysops::MsgBox) shown as the application's
// message boxes, owned by the active form, on whatever widgetset is
// installed.
#pragma once

#include "sysops/MsgBoxPresenter.h"

namespace app {

class TApplicationMsgBoxPresenter final : public sysops::TMsgBoxPresenter {
 public:
  int Show(const std::string& text, const std::string& caption, win::UINT flags) override;
};

}  // namespace app
