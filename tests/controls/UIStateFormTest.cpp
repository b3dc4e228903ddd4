// The form bases: keyboard cues that follow the input, and child forms owned
// by the main window.
#include "controls/UIStateForm.h"

#include <gtest/gtest.h>

#include "controls/ChildFrm.h"
#include "ui/Application.h"
#include "ui/StdCtrls.h"
#include "ui/VirtualKeys.h"
#include "ui/WindowApi.h"
#include "ui/headless/HeadlessSession.h"

namespace controls {
namespace {

using namespace ui;

// Checks two form bases by sending input and asking the windows for their state. For the cues,
// input on another form comes first, then the form is shown and WM_QUERYUISTATE is read: a set bit
// means hidden, so this value hides both cues and 0 shows both. For child forms, the owner is
// compared with the main window's handle.
constexpr WORD HideBoth = UISF_HIDEFOCUS | UISF_HIDEACCEL;

class UIStateFormTest : public testing::Test {
 protected:
  // Add uses Form, so the buttons must be declared after it. First is made before Second, which is
  // why Tab moves the focus from First to Second.
  UIStateFormTest()
      : Other(Application().CreateForm<TForm>()),
        Form(Application().CreateForm<TUIStateForm>()),
        First(Add<TButton>()),
        Second(Add<TButton>()) {}

  template <class T>
  T& Add() {
    T& control = TComponent::Create<T>(Form);
    control.SetParent(&Form);
    return control;
  }
  // The state a control that draws itself asks for.
  WORD Cues(TWinControl& control) { return static_cast<WORD>(SendMessage(control.Handle(), WM_QUERYUISTATE, 0, 0)); }

  // Shows the form after the user last used the mouse (on another form).
  void ShowAfterMouse() {
    Other.Show();
    // The click has to come before Form is shown, because the starting cues follow the last input
    // at that moment.
    Session.Driver().Click(Other);
    Form.Show();
  }

  HeadlessSession Session;
  TForm& Other;
  TUIStateForm& Form;
  TButton& First;
  TButton& Second;
};

TEST_F(UIStateFormTest, CuesStartHiddenAfterTheMouse) {
  ShowAfterMouse();
  EXPECT_EQ(Cues(Form), HideBoth);
  EXPECT_EQ(Cues(First), HideBoth);
}

TEST_F(UIStateFormTest, CuesStartShownAfterTheKeyboard) {
  Other.Show();
  // Shift changes no cue by itself; it merely makes the keyboard the last input.
  Session.Driver().PressKey(VK_SHIFT);
  Form.Show();
  EXPECT_EQ(Cues(First), 0);
}

TEST_F(UIStateFormTest, TabMakesFocusRectanglesAppear) {
  ShowAfterMouse();
  Session.Driver().PressKey(VK_TAB);
  // Tab clears the focus bit alone, so the accelerator bit is still set, and on both buttons.
  EXPECT_EQ(Cues(First), UISF_HIDEACCEL);
  EXPECT_EQ(Cues(Second), UISF_HIDEACCEL);
  EXPECT_TRUE(Second.Focused());
}

TEST_F(UIStateFormTest, ArrowsMakeFocusRectanglesAppear) {
  ShowAfterMouse();
  Session.Driver().PressKey(VK_DOWN);
  EXPECT_EQ(Cues(First), UISF_HIDEACCEL);
}

TEST_F(UIStateFormTest, AltMakesAcceleratorsAppearToo) {
  ShowAfterMouse();
  Session.Driver().PressKey(VK_MENU);
  EXPECT_EQ(Cues(First), 0);
}

TEST_F(UIStateFormTest, OtherKeysLeaveTheCuesHidden) {
  ShowAfterMouse();
  Session.Driver().PressKey('A');
  Session.Driver().PressKey(VK_RETURN);
  EXPECT_EQ(Cues(First), HideBoth);
}

TEST_F(UIStateFormTest, ShownAgainTheCuesFollowTheLastInput) {
  ShowAfterMouse();
  // Alt shows both cues, so finding them hidden at the end proves that showing the form sets them
  // afresh.
  Session.Driver().PressKey(VK_MENU);
  Form.Hide();
  Session.Driver().Click(Other);
  Form.Show();
  EXPECT_EQ(Cues(First), HideBoth);
}

class SetupChildFormTest : public testing::Test {
 protected:
  // The main window handle outlives the fixture, so it is cleared before Main is destroyed and the
  // next test starts without one.
  ~SetupChildFormTest() override { SetMainWindowHandle(0); }

  HeadlessSession Session;
  TForm& Main = Application().CreateForm<TForm>();
  TSetupChildForm& Child = Application().CreateForm<TSetupChildForm>();
};

TEST_F(SetupChildFormTest, OwnedByTheMainWindow) {
  SetMainWindowHandle(Main.Handle());
  // The parameters are worked out from the handle set at the time of the call; the check after
  // Show covers the real window.
  EXPECT_EQ(Child.GetCreateParams().WndParent, Main.Handle());
  Child.Show();
  EXPECT_EQ(GetWindow(Child.Handle(), GW_OWNER), Main.Handle());
}

TEST_F(SetupChildFormTest, WithoutAMainWindowTheApplicationOwnsIt) {
  // With no main window handle set, the application's own window takes its place as owner.
  EXPECT_EQ(Child.GetCreateParams().WndParent, Application().Handle());
}

}  // namespace
}  // namespace controls
