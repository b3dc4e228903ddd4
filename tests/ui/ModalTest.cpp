// Modal loops, ModalResult, default and cancel buttons, close queries and
// close actions.
#include <gtest/gtest.h>

#include "ui/Application.h"
#include "ui/StdCtrls.h"
#include "ui/VirtualKeys.h"
#include "ui/headless/HeadlessSession.h"

namespace ui {
namespace {

// A form with an edit, a default OK button and a Cancel button. It holds references only: the
// owner owns the form and the form owns the controls, so they outlive this struct.
struct Dialog {
  // Form must stay the first member, since the other three are created with it as their owner.
  explicit Dialog(TComponent& owner)
      : Form(TComponent::Create<TForm>(owner)),
        Edit(TComponent::Create<TEdit>(Form)),
        Ok(TComponent::Create<TButton>(Form)),
        Cancel(TComponent::Create<TButton>(Form)) {
    // The edit gets its parent first and so leads the tab order. The case "Enter in the edit"
    // counts on it having the focus when the dialog opens.
    Edit.SetParent(&Form);
    Ok.SetParent(&Form);
    Ok.SetCaption("OK");
    Ok.SetDefault(true);
    Ok.SetModalResult(mrOk);
    Cancel.SetParent(&Form);
    Cancel.SetCaption("Cancel");
    Cancel.SetCancel(true);
    Cancel.SetModalResult(mrCancel);
  }
  TForm& Form;
  TEdit& Edit;
  TButton& Ok;
  TButton& Cancel;
};

class ModalTest : public ::testing::Test {
 protected:
  // Main is shown before each test, so that a modal form has another visible form to disable and
  // to hand the activation back to.
  ModalTest() : Main(Application().CreateForm<TForm>()) { Main.Show(); }
  HeadlessSession Session;
  TForm& Main;
};

TEST_F(ModalTest, KeysAndButtonsEndTheModalLoopWithTheirResult) {
  // Act runs inside the modal loop and does what a user would do; Expected is what ShowModal must
  // then return.
  struct Case {
    const char* Name;
    std::function<void(HeadlessDriver&, Dialog&)> Act;
    TModalResult Expected;
  };
  const Case cases[] = {
      {"click OK", [](HeadlessDriver& d, Dialog& dlg) { d.Click(dlg.Ok); }, mrOk},
      {"Enter in the edit", [](HeadlessDriver& d, Dialog&) { d.PressKey(VK_RETURN); }, mrOk},
      {"Esc", [](HeadlessDriver& d, Dialog&) { d.PressKey(VK_ESCAPE); }, mrCancel},
      {"close box", [](HeadlessDriver& d, Dialog& dlg) { d.CloseForm(dlg.Form); }, mrCancel},
      {"Enter on Cancel", [](HeadlessDriver& d, Dialog& dlg) {
         // A focused button takes Enter for itself, so the result is mrCancel although OK is the
         // default button.
         dlg.Cancel.SetFocus();
         d.PressKey(VK_RETURN);
       }, mrCancel},
      {"Space on OK", [](HeadlessDriver& d, Dialog& dlg) {
         dlg.Ok.SetFocus();
         d.PressKey(VK_SPACE);
       }, mrOk},
  };
  for (const Case& c : cases) {
    Dialog dialog(Main);
    // Queued before ShowModal, which doesn't return until the dialog ends. The action runs within
    // that call, so the locals captured by reference are still alive.
    Session.Driver().Later([&] { c.Act(Session.Driver(), dialog); });
    EXPECT_EQ(dialog.Form.ShowModal(), c.Expected) << c.Name;
    EXPECT_FALSE(dialog.Form.Visible()) << c.Name;
    // Checks that the loop put things back: the dialog is hidden and Main is enabled and active
    // again, which the next case also starts from.
    EXPECT_TRUE(Main.WindowEnabled()) << c.Name;
    EXPECT_TRUE(Main.Active()) << c.Name;
  }
}

TEST_F(ModalTest, OtherFormsAreDisabledWhileAModalFormRuns) {
  Dialog dialog(Main);
  // Starts as true so that the test fails if the queued action never runs.
  bool mainEnabledInside = true;
  Session.Driver().Later([&] {
    // Asks for the state of the window, which the modal loop changes.
    mainEnabledInside = Main.WindowEnabled();
    // Setting the result directly ends the loop without any button.
    dialog.Form.SetModalResult(mrOk);
  });
  dialog.Form.ShowModal();
  EXPECT_FALSE(mainEnabledInside);
  EXPECT_TRUE(Main.Enabled());
}

TEST_F(ModalTest, NestedModalFormsReturnInnermostFirst) {
  Dialog outer(Main);
  Dialog inner(Main);
  std::vector<std::string> log;
  TModalResult innerResult = mrNone;
  outer.Ok.OnClick = [&](TObject*) {
    // The Esc is queued just before the inner loop starts, so that loop runs it and the inner
    // dialog is the one cancelled.
    Session.Driver().Later([&] { Session.Driver().PressKey(VK_ESCAPE); });
    // Blocks inside the outer button's click. The outer form gets its mrOk from that button only
    // once this handler has returned.
    innerResult = inner.Form.ShowModal();
    log.push_back("inner done");
  };
  Session.Driver().Later([&] { Session.Driver().Click(outer.Ok); });
  TModalResult outerResult = outer.Form.ShowModal();
  log.push_back("outer done");
  EXPECT_EQ(innerResult, mrCancel);
  EXPECT_EQ(outerResult, mrOk);
  EXPECT_EQ(log, (std::vector<std::string>{"inner done", "outer done"}));
  // Both loops must have given back their level.
  EXPECT_EQ(Application().ModalLevel(), 0);
}

TEST_F(ModalTest, CloseQueryRefusingKeepsTheModalFormOpen) {
  Dialog dialog(Main);
  int asked = 0;
  // Refuses the first time (1 > 1 is false) and agrees the second time (2 > 1).
  dialog.Form.OnCloseQuery = [&](TObject*, bool& canClose) { canClose = ++asked > 1; };
  // The two actions run in the order queued. Cancel is refused, which must also drop its mrCancel;
  // otherwise the loop would end before OK is clicked.
  Session.Driver().Later([&] { Session.Driver().Click(dialog.Cancel); });
  Session.Driver().Later([&] {
    EXPECT_TRUE(dialog.Form.Visible());
    Session.Driver().Click(dialog.Ok);
  });
  EXPECT_EQ(dialog.Form.ShowModal(), mrOk);
  EXPECT_EQ(asked, 2);
}

TEST_F(ModalTest, CloseActionsOfAModelessForm) {
  struct Case {
    TCloseAction Action;
    bool VisibleAfter;
    bool FreedAfterMessages;
    TWindowState State;
  };
  // With caFree the form is still visible right after Close, because it is freed only when the
  // messages run.
  for (Case c : {Case{caNone, true, false, wsNormal}, Case{caHide, false, false, wsNormal},
                 Case{caMinimize, true, false, wsMinimized}, Case{caFree, true, true, wsNormal}}) {
    TForm& form = TComponent::Create<TForm>(Main);
    // Replaces whatever action the form proposes with the one of this case.
    form.OnClose = [&](TObject*, TCloseAction& action) { action = c.Action; };
    form.Show();
    form.Close();
    EXPECT_EQ(form.Visible(), c.VisibleAfter) << c.Action;
    EXPECT_EQ(form.WindowState(), c.State) << c.Action;
    // Counted after Close but before the loop, so a form waiting to be freed is still included.
    // From here on only the count is checked, as the reference to a freed form would dangle.
    int before = Main.ComponentCount();
    Session.Driver().RunUntilIdle();
    EXPECT_EQ(Main.ComponentCount(), c.FreedAfterMessages ? before - 1 : before) << c.Action;
  }
}

TEST_F(ModalTest, ClosingTheMainFormTerminatesTheApplication) {
  Main.Close();
  EXPECT_TRUE(Application().Terminated());
}

TEST_F(ModalTest, AModalLoopThatCouldNeverEndRaisesInsteadOfHanging) {
  Dialog dialog(Main);
  // No action or timer is pending, so nothing could ever set a result, and the loop raises. The
  // timer case in MessagesTest is the counterpart that may wait.
  EXPECT_THROW(dialog.Form.ShowModal(), std::logic_error);
  // The exception must leave the same state as a normal end: dialog hidden and no longer modal,
  // Main enabled.
  EXPECT_FALSE(dialog.Form.Visible());
  EXPECT_FALSE(dialog.Form.Modal());
  EXPECT_TRUE(Main.WindowEnabled());
}

TEST_F(ModalTest, ShowModalOfAVisibleFormIsRefused) {
  TForm& form = TComponent::Create<TForm>(Main);
  form.Show();
  EXPECT_THROW(form.ShowModal(), EInvalidOperation);
}

TEST_F(ModalTest, KeyPreviewLetsTheFormSeeKeysFirst) {
  Dialog dialog(Main);
  std::vector<std::string> log;
  dialog.Form.SetKeyPreview(true);
  dialog.Form.OnKeyPress = [&](TObject*, char& key) {
    log.push_back("form");
    // A key set to 0 goes no further. 'a' passes the form and reaches the edit, while 'x' stops at
    // the form, which gives form, edit, form and the text "a".
    if (key == 'x') key = 0;
  };
  dialog.Edit.OnKeyPress = [&](TObject*, char&) { log.push_back("edit"); };
  Session.Driver().Later([&] {
    Session.Driver().TypeText("ax");
    dialog.Form.SetModalResult(mrOk);
  });
  dialog.Form.ShowModal();
  EXPECT_EQ(log, (std::vector<std::string>{"form", "edit", "form"}));
  EXPECT_EQ(dialog.Edit.Text(), "a");
}

TEST_F(ModalTest, SystemMenuCommandsReachTheForm) {
  struct TMenuForm : TForm {
    void WndProc(TMessage& message) override {
      // Takes only its own command; all others, SC_CLOSE among them, go on to TForm.
      if (message.Msg == WM_SYSCOMMAND && message.WParam == 9999) {
        ++AboutShown;
        return;
      }
      TForm::WndProc(message);
    }
    int AboutShown = 0;
  };
  TMenuForm& form = TComponent::Create<TMenuForm>(Main);
  form.AppendSystemMenu(MF_SEPARATOR, 0, "");
  form.AppendSystemMenu(MF_STRING, 9999, "&About Setup...");
  std::vector<TSystemMenuItem> items = form.SystemMenu();
  // Guards the index below: with fewer than two items, size() - 2 would wrap round, as it is
  // unsigned.
  ASSERT_GE(items.size(), 2u);
  EXPECT_EQ(items.back().Id, 9999u);
  EXPECT_EQ(items[items.size() - 2].Flags, MF_SEPARATOR);
  form.Show();
  Session.Driver().ChooseSystemMenuItem(form, 9999);
  EXPECT_EQ(form.AboutShown, 1);
  // The override lets this one through, and the form closes by hiding.
  Session.Driver().ChooseSystemMenuItem(form, SC_CLOSE);
  EXPECT_FALSE(form.Visible());
}

}  // namespace
}  // namespace ui
