// Tab order and focus: Tab and Shift+Tab skip invisible, disabled and
// non-tab-stop controls and walk into containers; arrows stay within the
// parent; OnExit and OnEnter run from the old control up and down to the new.
#include <gtest/gtest.h>

#include "ui/Application.h"
#include "ui/ExtCtrls.h"
#include "ui/StdCtrls.h"
#include "ui/VirtualKeys.h"
#include "ui/headless/HeadlessSession.h"

namespace ui {
namespace {

class FocusTest : public ::testing::Test {
 protected:
  // Creating the form needs a running session, so this relies on Session being declared above
  // Form: members are initialised in declaration order.
  FocusTest() : Form(Application().CreateForm<TForm>()) {}

  // The form owns every edit, whatever its parent, while the parent decides where the edit sits in
  // the tab order. The name is what FocusedName reports.
  TEdit& AddEdit(TWinControl& parent, const char* name) {
    TEdit& edit = TComponent::Create<TEdit>(Form);
    edit.SetName(name);
    edit.SetParent(&parent);
    return edit;
  }

  // Gives a printable text even when no control has the focus, so a failed comparison stays
  // readable.
  std::string FocusedName() const { return FocusedControl() ? FocusedControl()->Name() : "(none)"; }

  HeadlessSession Session;
  TForm& Form;
};

TEST_F(FocusTest, TabWalksTheTabOrderAcrossContainersAndSkipsWhatCannotTakeTheFocus) {
  TEdit& first = AddEdit(Form, "First");
  TPanel& panel = TComponent::Create<TPanel>(Form);
  panel.SetName("Panel");
  panel.SetParent(&Form);
  AddEdit(panel, "Inner1");
  // This edit and the next two each fail exactly one condition for a tab stop: visible, enabled,
  // tab stop set.
  AddEdit(panel, "Hidden").SetVisible(false);
  AddEdit(panel, "Disabled").SetEnabled(false);
  AddEdit(panel, "NoStop").SetTabStop(false);
  AddEdit(panel, "Inner2");
  AddEdit(Form, "Last");
  TEdit& early = AddEdit(Form, "Early");
  // Early is created last but moves ahead of First, so the order becomes Early, First, the panel's
  // edits, Last.
  early.SetTabOrder(0);
  Form.Show();
  EXPECT_EQ(FocusedName(), "Early");

  std::vector<std::string> forward;
  // Four presses lead from Early to Last, the fifth wraps round to Early and the sixth reaches
  // First again.
  for (int i = 0; i < 6; ++i) {
    Session.Driver().PressKey(VK_TAB);
    forward.push_back(FocusedName());
  }
  EXPECT_EQ(forward, (std::vector<std::string>{"First", "Inner1", "Inner2", "Last", "Early", "First"}));

  std::vector<std::string> backward;
  // Goes on from First, where the forward walk ended: back to Early, round to Last, then into the
  // panel from its end, which gives Inner2 and not Inner1.
  for (int i = 0; i < 3; ++i) {
    Session.Driver().PressKey(VK_TAB, {ssShift});
    backward.push_back(FocusedName());
  }
  EXPECT_EQ(backward, (std::vector<std::string>{"Early", "Last", "Inner2"}));
  EXPECT_TRUE(first.CanFocus());
}

TEST_F(FocusTest, ArrowsMoveAmongTheControlsOfOneParentOnly) {
  TPanel& panel = TComponent::Create<TPanel>(Form);
  panel.SetParent(&Form);
  TButton& a = TComponent::Create<TButton>(Form);
  a.SetName("A");
  a.SetParent(&panel);
  TButton& b = TComponent::Create<TButton>(Form);
  b.SetName("B");
  b.SetParent(&panel);
  // A control beside the panel, which the arrows would reach if they left the parent.
  AddEdit(Form, "Outside");
  Form.Show();
  a.SetFocus();
  Session.Driver().PressKey(VK_DOWN);
  EXPECT_EQ(FocusedName(), "B");
  // B is the last button in the panel, so Down wraps to A; Up from A then wraps back to B.
  Session.Driver().PressKey(VK_DOWN);
  EXPECT_EQ(FocusedName(), "A");
  Session.Driver().PressKey(VK_UP);
  EXPECT_EQ(FocusedName(), "B");
}

TEST_F(FocusTest, ExitAndEnterRunUpToTheCommonContainerAndDown) {
  std::vector<std::string> log;
  auto logged = [&](TWinControl& c) {
    // The sender arrives as a TObject. The cast holds because the handlers are attached to
    // controls only, which are components with a name.
    c.OnEnter = [&log](TObject* s) { log.push_back("enter " + static_cast<TComponent*>(s)->Name()); };
    c.OnExit = [&log](TObject* s) { log.push_back("exit " + static_cast<TComponent*>(s)->Name()); };
  };
  TPanel& left = TComponent::Create<TPanel>(Form);
  left.SetName("Left");
  left.SetParent(&Form);
  TPanel& right = TComponent::Create<TPanel>(Form);
  right.SetName("Right");
  right.SetParent(&Form);
  TEdit& one = AddEdit(left, "One");
  TEdit& two = AddEdit(right, "Two");
  // The form itself gets no handlers, so the log covers only the controls below the container that
  // both panels share.
  for (TWinControl* c : std::initializer_list<TWinControl*>{&left, &right, &one, &two}) logged(*c);
  Form.Show();
  // Showing the form already moves the focus to One and logs that. Clearing leaves only the events
  // of the move from One to Two.
  log.clear();
  two.SetFocus();
  EXPECT_EQ(log, (std::vector<std::string>{"exit One", "exit Left", "enter Right", "enter Two"}));
}

TEST_F(FocusTest, HidingTheFocusedControlLeavesTheFormWithoutFocusedControl) {
  TEdit& edit = AddEdit(Form, "Edit");
  Form.Show();
  ASSERT_TRUE(edit.Focused());
  // The form has no other control that could take over, so the active control becomes null.
  edit.SetVisible(false);
  EXPECT_EQ(Form.ActiveControl(), nullptr);
  // A direct request for the focus on a control that can't take it raises instead of being
  // ignored.
  EXPECT_THROW(edit.SetFocus(), EInvalidOperation);
}

TEST_F(FocusTest, AcceleratorOfALabelFocusesItsControlAndOfAButtonClicksIt) {
  TLabel& label = TComponent::Create<TLabel>(Form);
  label.SetParent(&Form);
  label.SetCaption("&Name:");
  // Created before Name, so it has the focus at first and Alt+N has to move it.
  TEdit& other = AddEdit(Form, "Other");
  TEdit& name = AddEdit(Form, "Name");
  // A label can't take the focus itself; its accelerator, the N after the ampersand, goes to the
  // control linked here.
  label.SetFocusControl(&name);
  TButton& go = TComponent::Create<TButton>(Form);
  go.SetParent(&Form);
  go.SetCaption("&Go");
  int clicks = 0;
  go.OnClick = [&](TObject*) { ++clicks; };
  Form.Show();
  ASSERT_TRUE(other.Focused());
  Session.Driver().PressKey('N', {ssAlt});
  EXPECT_TRUE(name.Focused());
  Session.Driver().PressKey('G', {ssAlt});
  EXPECT_EQ(clicks, 1);
  // Without Alt the letter goes into the edit, which wants characters.
  Session.Driver().PressKey('G');
  EXPECT_EQ(clicks, 1);
  // Alt+N left the focus in Name, so the plain key lands there, in lower case because Shift isn't
  // held.
  EXPECT_EQ(name.Text(), "g");
}

}  // namespace
}  // namespace ui
