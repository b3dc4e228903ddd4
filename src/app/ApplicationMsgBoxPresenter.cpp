/*
 * Passes text, caption and flags through unchanged and returns the application's answer as is.
 */
#include "app/ApplicationMsgBoxPresenter.h"

#include "ui/Application.h"

namespace app {

int TApplicationMsgBoxPresenter::Show(const std::string& text, const std::string& caption, win::UINT flags) {
  return ui::Application().MessageBox(text, caption, flags);
}

}  // namespace app
