// The message boxes of a run without a window system, on the console: each
// box is written to standard error as "caption: text" (converted from the
// engine's ANSI code page to the terminal's UTF-8). A box with one button
// is answered with it; a box with a choice asks for the answer on standard
// input ("OK", "Cancel", ... or an empty line for the default button). When
// there is no more input nobody can answer, so the box is closed as a user
// closes it: with Cancel when it has one, else with its default button.
#pragma once

#include <istream>
#include <ostream>

#include "sysops/MsgBoxPresenter.h"
#include "win/prefix/CodePage.h"

namespace cvsetup {

class TConsoleMsgBoxPresenter final : public sysops::TMsgBoxPresenter {
 public:
  TConsoleMsgBoxPresenter(std::istream& in, std::ostream& out, win::UINT codePage)
      : In(in), Out(out), Code(codePage) {}
  int Show(const std::string& text, const std::string& caption, win::UINT flags) override;

 private:
  std::istream& In;
  std::ostream& Out;
  win::prefix::CodePage Code;
};

}  // namespace cvsetup
