// The user information and password pages.
#include "wizard/pages/UserInfoPage.h"

#include <cstdint>
#include <vector>

#include "package/Crc32.h"
#include "package/Messages.h"
#include "package/SetupData.h"
#include "startup/Constants.h"
#include "startup/RunState.h"
#include "sysops/MsgBox.h"
#include "sysops/StringHelpers.h"
#include "ui/Application.h"
#include "ui/Timers.h"
#include "win/Constants.h"

namespace wizard {

namespace {

using package::TMessageId;

// Fills the user information edits and decides whether the two pages may be left.
// CheckUserInfoPage stores the accepted name and organization in the start-up state.
// CheckPasswordPage asks PasswordAccepted and, on a refusal, lets a TInputPause run out before it
// shows the warning. Both checks return false to keep the user on the page, with the focus on the
// edit to correct.
constexpr ui::UINT WrongPasswordPause = 750;

// A wait on the message loop's clock with the application's windows
// disabled meanwhile, so that a guesser cannot answer faster than the pause
// allows and nothing the user clicks during it takes effect.
class TInputPause {
 public:
  explicit TInputPause(ui::UINT milliseconds)
      : Application(ui::Application()),
        Timer(ui::SetCallbackTimer(milliseconds, [this] { Over = true; })),
        Disabled(Application.DisableTaskWindows(nullptr)) {}
  // The timer callback captures this object's address, and a copy would also stop the timer and
  // enable the windows a second time.
  TInputPause(const TInputPause&) = delete;
  TInputPause& operator=(const TInputPause&) = delete;
  // Also runs when a message handler throws during Wait, so the windows do not stay disabled.
  ~TInputPause() {
    ui::KillCallbackTimer(Timer);
    Application.EnableTaskWindows(Disabled);
  }

  // Over is set by the timer callback, which needs messages to be handled here. The Terminated
  // test ends the wait early when the application is closing.
  void Wait() {
    while (!Over && !Application.Terminated()) Application.HandleMessage();
  }

 private:
  // Members are initialized in this order: Application before Disabled, which calls it, and Over
  // before Timer, whose callback sets it.
  ui::TApplication& Application;
  bool Over = false;
  std::uintptr_t Timer;
  std::vector<ui::TCustomForm*> Disabled;
};

// Either source can accept: the script is asked when the header has no password and also when the
// hash does not match. With neither a match nor a CheckPassword function the answer is false.
bool PasswordAccepted(const std::string& password) {
  if (package::SetupHeader.Options.Contains(package::shPassword) &&
      package::GetCRC32(password.data(), password.size()) == package::SetupHeader.PasswordHash)
    return true;
  startup::TCodeRunner* script = startup::ScriptRunner.get();
  return script && script->HasFunction("CheckPassword") &&
         script->CallBooleanFunction("CheckPassword", {{"Password", password}}, false, false);
}

}  // namespace

void InitializeUserInfoPage(ui::TEdit& nameEdit, ui::TEdit& orgEdit, const TPrevInstallValues& prev) {
  const package::TSetupHeader& header = package::SetupHeader;
  if (!header.Options.Contains(package::shAskUserInfo)) return;
  // The name decides for both edits: a recorded name with an empty organization leaves that edit
  // empty and does not bring in the package's default.
  if (!prev.PrevUserName.empty()) {
    nameEdit.SetText(prev.PrevUserName);
    orgEdit.SetText(prev.PrevUserOrg);
  } else {
    nameEdit.SetText(startup::ExpandConstant(header.DefaultUserName));
    orgEdit.SetText(startup::ExpandConstant(header.DefaultUserOrg));
  }
}

bool CheckUserInfoPage(ui::TEdit& nameEdit, ui::TEdit& orgEdit) {
  // The trimmed text goes back into the edit, so the page shows what will be stored, and a name of
  // blanks only counts as empty below.
  nameEdit.SetText(sysops::Trim(nameEdit.Text()));
  orgEdit.SetText(sysops::Trim(orgEdit.Text()));
  if (nameEdit.Text().empty()) {
    sysops::MsgBox(package::MessageTable[TMessageId::UserInfoNameRequired], "", sysops::TMsgBoxType::mbWarning,
                   win::MB_OK);
    nameEdit.SetFocus();
    return false;
  }
  // Reached only with a valid name, so a refused page leaves the earlier values untouched.
  startup::UserInfoName = nameEdit.Text();
  startup::UserInfoOrg = orgEdit.Text();
  return true;
}

bool CheckPasswordPage(ui::TEdit& passwordEdit) {
  if (PasswordAccepted(passwordEdit.Text())) {
    startup::NeedPassword = false;
    passwordEdit.Clear();
    return true;
  }
  // The unnamed object lives only to the end of this statement, so the windows are enabled again
  // before the message box and SetFocus. A named variable would keep them disabled until the
  // function returns.
  TInputPause(WrongPasswordPause).Wait();
  sysops::MsgBox(package::MessageTable[TMessageId::IncorrectPassword], "", sysops::TMsgBoxType::mbWarning,
                 win::MB_OK);
  passwordEdit.Clear();
  passwordEdit.SetFocus();
  return false;
}

}  // namespace wizard
