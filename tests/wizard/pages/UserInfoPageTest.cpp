/*
 * Tests the checks behind the user information page and the password page, calling their functions
 * directly with edits on a form. Most tests run a table of cases in one fixture, so each pass
 * first puts back the globals, the recorded boxes and the edits that the pass before it changed.
 * The password tests also measure time on the widgetset's tick count, from just before the check
 * to the moment the warning box opens.
 */
#include "wizard/pages/UserInfoPage.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "PagesTestSupport.h"
#include "package/Crc32.h"
#include "startup/RunState.h"
#include "ui/Timers.h"

namespace {

using pagestest::Msg;
using pagestest::TExpectedBox;
using package::TMessageId;

class UserInfoPageTest : public pagestest::PagesTest {
 protected:
  UserInfoPageTest() {
    package::SetupHeader.DefaultUserName = "{sysuserinfoname}";
    package::SetupHeader.DefaultUserOrg = "{sysuserinfoorg} Ltd";
    // What the two header constants expand to. The literal " Ltd" in the default organization
    // tells an expanded default, "Owner Org Ltd", from the bare value.
    startup::SysUserInfoName = "Registered Owner";
    startup::SysUserInfoOrg = "Owner Org";
    Form.Show();  // the page's form is on the screen when its check moves the focus
  }

  ui::TEdit& NameEdit = Add<ui::TEdit>(8, 8);
  ui::TEdit& OrgEdit = Add<ui::TEdit>(8, 40);
};

TEST_F(UserInfoPageTest, InitialValuesAreThePreviousInstallationsElseTheExpandedDefaults) {
  // The previous values are taken as a pair, and only when there is a name. "Lonely Org" without a
  // name gives both defaults, while "Jane" without an organization leaves that edit empty instead
  // of mixing in "Owner Org Ltd".
  struct Case {
    bool AskUserInfo;
    std::string PrevName;
    std::string PrevOrg;
    std::string Name;
    std::string Org;
  };
  const Case cases[] = {
      {true, "", "", "Registered Owner", "Owner Org Ltd"},
      {true, "", "Lonely Org", "Registered Owner", "Owner Org Ltd"},  // an organization alone is not reused
      {true, "Jane", "", "Jane", ""},
      {true, "Jane", "Acme", "Jane", "Acme"},
      {false, "Jane", "Acme", "untouched", "untouched"},
  };
  for (const Case& c : cases) {
    SetOption(package::shAskUserInfo, c.AskUserInfo);
    // A marker that must survive when shAskUserInfo is off, and that keeps one case's result from
    // passing for the next one's.
    NameEdit.SetText("untouched");
    OrgEdit.SetText("untouched");
    wizard::TPrevInstallValues prev;
    prev.PrevUserName = c.PrevName;
    prev.PrevUserOrg = c.PrevOrg;
    wizard::InitializeUserInfoPage(NameEdit, OrgEdit, prev);
    EXPECT_EQ(NameEdit.Text(), c.Name) << c.PrevName;
    EXPECT_EQ(OrgEdit.Text(), c.Org) << c.PrevName;
  }
}

TEST_F(UserInfoPageTest, TheCheckTrimsBothAndRefusesAnEmptyName) {
  struct Case {
    std::string Name;
    std::string Org;
    bool Accepted;
    std::string NameAfter;
    std::string OrgAfter;
  };
  const Case cases[] = {
      {"  Jane Doe ", "\tAcme  ", true, "Jane Doe", "Acme"},
      {"Jane", "", true, "Jane", ""},
      {"", "Acme", false, "", "Acme"},
      {"   ", " Acme ", false, "", "Acme"},
  };
  for (const Case& c : cases) {
    Boxes.Shown.clear();
    // Markers again: a refused check must not store the name, an accepted one must overwrite both
    // values.
    startup::UserInfoName = "before";
    startup::UserInfoOrg = "before";
    // The focus starts on the other edit, so finding it on NameEdit after a refusal proves that
    // the check moved it.
    Form.SetActiveControl(&OrgEdit);
    NameEdit.SetText(c.Name);
    OrgEdit.SetText(c.Org);
    EXPECT_EQ(wizard::CheckUserInfoPage(NameEdit, OrgEdit), c.Accepted) << c.Name;
    // The trimmed text is written back into the edits even on refusal: " Acme " with a blank name
    // still comes back as "Acme".
    EXPECT_EQ(NameEdit.Text(), c.NameAfter) << c.Name;
    EXPECT_EQ(OrgEdit.Text(), c.OrgAfter) << c.Name;
    if (c.Accepted) {
      EXPECT_EQ(startup::UserInfoName, c.NameAfter);
      EXPECT_EQ(startup::UserInfoOrg, c.OrgAfter);
      EXPECT_TRUE(Boxes.Shown.empty());
    } else {
      EXPECT_EQ(startup::UserInfoName, "before");
      EXPECT_EQ(Shown(), std::vector<TExpectedBox>({{Msg(TMessageId::UserInfoNameRequired), pagestest::WarningBox}}));
      EXPECT_EQ(Form.ActiveControl(), &NameEdit);
    }
  }
}

class PasswordPageTest : public pagestest::PagesTest {
 protected:
  PasswordPageTest() {
    startup::NeedPassword = true;
    Form.Show();
    // Notes the tick at which the box opens, so a test can tell how long the check waited before
    // warning.
    Boxes.Respond = [this](const startuptest::TShownBox&) {
      TimeOfBox = Session.Widgets().TickCount();
      return win::IDOK;
    };
  }

  // The header holds no password, only the CRC of its bytes, and shPassword says that there is one
  // to compare.
  void SetPassword(const std::string& password) {
    SetOption(package::shPassword);
    package::SetupHeader.PasswordHash = package::GetCRC32(password.data(), password.size());
  }

  // A script that has CheckPassword (answering answer) or not (nullopt).
  startuptest::TRecordingCodeRunner& UseScript(std::optional<bool> answer) {
    auto runner = std::make_unique<startuptest::TRecordingCodeRunner>();
    runner->Calls = &ScriptCalls;
    // With no answer, Functions stays empty, which stands for a script that lacks CheckPassword.
    if (answer) {
      runner->Functions = {"CheckPassword"};
      runner->BooleanResults["CheckPassword"] = *answer;
    }
    // Taken before the move, which leaves runner null. The reference is good only until
    // ScriptRunner is reset or replaced.
    startuptest::TRecordingCodeRunner& result = *runner;
    startup::ScriptRunner = std::move(runner);
    return result;
  }

  bool Enter(const std::string& typed) {
    PasswordEdit.SetText(typed);
    // Read right before the check, so that TimeOfBox - Start covers the check alone.
    Start = Session.Widgets().TickCount();
    return wizard::CheckPasswordPage(PasswordEdit);
  }

  ui::TEdit& PasswordEdit = Add<ui::TEdit>();
  std::vector<std::string> ScriptCalls;
  ui::DWORD Start = 0;
  ui::DWORD TimeOfBox = 0;
};

TEST_F(PasswordPageTest, APasswordIsCheckedByItsCRCThenByTheScript) {
  enum TScript { NoScript, ScriptWithoutFunction, ScriptAccepts, ScriptRefuses };
  struct Case {
    std::string HeaderPassword;  // empty: the header has none
    TScript Script;
    std::string Typed;
    bool Accepted;
    std::vector<std::string> ScriptCalls;
  };
  // The script is asked only when the CRC has not already accepted the text: "secret" calls
  // nothing, "other" first looks for the function and then calls it. Either one is enough to
  // accept, so ScriptAccepts lets "other" through.
  const Case cases[] = {
      {"secret", NoScript, "secret", true, {}},
      {"secret", NoScript, "Secret", false, {}},
      {"secret", NoScript, "secret ", false, {}},  // every byte counts, none is trimmed
      {"secret", NoScript, "", false, {}},
      {"secret", ScriptAccepts, "secret", true, {}},
      {"secret", ScriptAccepts, "other", true, {"HasFunction CheckPassword()", "CheckPassword(other)"}},
      {"secret", ScriptWithoutFunction, "other", false, {"HasFunction CheckPassword()"}},
      {"", ScriptRefuses, "secret", false, {"HasFunction CheckPassword()", "CheckPassword(secret)"}},
      {"", ScriptAccepts, "anything", true, {"HasFunction CheckPassword()", "CheckPassword(anything)"}},
  };
  for (const Case& c : cases) {
    package::SetupHeader.Options = {};
    // Options was just emptied, so an empty HeaderPassword leaves shPassword off while the hash of
    // an earlier case stays in the header. The case that types "secret" against ScriptRefuses
    // relies on this: the old hash would match, yet the password must be refused.
    if (!c.HeaderPassword.empty()) SetPassword(c.HeaderPassword);
    startup::ScriptRunner.reset();
    if (c.Script != NoScript)
      UseScript(c.Script == ScriptWithoutFunction ? std::nullopt : std::optional<bool>(c.Script == ScriptAccepts));
    ScriptCalls.clear();
    Boxes.Shown.clear();
    // An accepted case clears this, so it has to be raised again for the next one.
    startup::NeedPassword = true;

    EXPECT_EQ(Enter(c.Typed), c.Accepted) << c.Typed;
    EXPECT_EQ(ScriptCalls, c.ScriptCalls) << c.Typed;
    // The edit is emptied whether the password was right or wrong.
    EXPECT_EQ(PasswordEdit.Text(), "") << c.Typed;
    EXPECT_EQ(startup::NeedPassword, !c.Accepted) << c.Typed;
    if (c.Accepted)
      EXPECT_TRUE(Boxes.Shown.empty()) << c.Typed;
    else
      EXPECT_EQ(Shown(), std::vector<TExpectedBox>({{Msg(TMessageId::IncorrectPassword), pagestest::WarningBox}}))
          << c.Typed;
  }
}

TEST_F(PasswordPageTest, AWrongPasswordWaitsBeforeTheWarningAndFocusesTheEdit) {
  SetPassword("secret");
  ui::TEdit& otherEdit = Add<ui::TEdit>(8, 40);
  Form.SetActiveControl(&otherEdit);
  EXPECT_FALSE(Enter("guess"));
  // The wait must last at least 750 ticks and end before 1000.
  EXPECT_GE(TimeOfBox - Start, 750u);
  EXPECT_LT(TimeOfBox - Start, 1000u);
  EXPECT_EQ(Form.ActiveControl(), &PasswordEdit);
}

TEST_F(PasswordPageTest, ARightPasswordGoesOnAtOnce) {
  SetPassword("secret");
  EXPECT_TRUE(Enter("secret"));
  // The tick count must not have moved at all, so a right password costs no wait.
  EXPECT_EQ(Session.Widgets().TickCount(), Start);
}

TEST_F(PasswordPageTest, TheApplicationsWindowsTakeNoInputDuringTheWait) {
  SetPassword("secret");
  // Starts as true, so the test also fails if the timer never fires during the wait.
  bool enabledDuringWait = true;
  // 100 falls well inside the wait of at least 750, so the callback runs while CheckPasswordPage
  // is still waiting. The wait must therefore keep serving timers while the form is disabled.
  ui::SetCallbackTimer(100, [&] { enabledDuringWait = Form.WindowEnabled(); });
  EXPECT_FALSE(Enter("guess"));
  EXPECT_FALSE(enabledDuringWait);
  EXPECT_TRUE(Form.WindowEnabled());
}

}  // namespace
