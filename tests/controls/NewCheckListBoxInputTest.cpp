// The check list box under the mouse and the keyboard, through the headless
// driver: the list mode (toggle at once) and the WantTabs mode (press and
// release, Tab and arrows among the items and out of the list, accelerators,
// entering the list, clicks beside the items).
#include "controls/NewCheckListBox.h"

#include <gtest/gtest.h>

#include "ui/Application.h"
#include "ui/Buttons.h"
#include "ui/Input.h"
#include "ui/VirtualKeys.h"
#include "ui/headless/HeadlessSession.h"

namespace controls {
namespace {

using namespace ui;

// The list stands between two buttons, so a test can see where the focus goes when it leaves the
// list in either direction.
class CheckListInputTest : public testing::Test {
 protected:
  // Add uses Form, so Form has to be declared before the controls. The order Before, List, After
  // is also the order in which Tab visits them, which the Tab tests rely on.
  CheckListInputTest()
      : Form(Application().CreateForm<TForm>()),
        Before(Add<TButton>()),
        List(Add<TNewCheckListBox>()),
        After(Add<TButton>()) {
    Form.SetBounds(0, 0, 400, 300);
    Before.SetBounds(10, 220, 75, 25);
    List.SetBounds(10, 10, 300, 200);
    After.SetBounds(100, 220, 75, 25);
    // Counts the notifications for user actions. Tests set Clicks back to 0 after their
    // preparations, so that only the steps under test are counted.
    List.OnClickCheck = [this](TObject*) { ++Clicks; };
  }

  template <class T>
  T& Add() {
    T& control = TComponent::Create<T>(Form);
    control.SetParent(&Form);
    return control;
  }

  // 0 group heading, 1 check box, 2 disabled check box, 3 check box,
  // 4 and 5 radio buttons (5 checked), 6 check box.
  void AddItems() {
    // The letters after "&" are F, D, T, A, B and L, each used once, so an accelerator can mean
    // only one item. The two radio buttons are neighbours on one level and form one group.
    List.AddGroup("Group", "", 0, nullptr);
    List.AddCheckBox("&First", "", 1, false, true, false, nullptr);
    List.AddCheckBox("&Disabled", "", 1, false, false, false, nullptr);
    List.AddCheckBox("&Third", "", 1, false, true, false, nullptr);
    List.AddRadioButton("Radio &A", "", 1, 0, false, true, nullptr);
    List.AddRadioButton("Radio &B", "", 1, 0, true, true, nullptr);
    List.AddCheckBox("&Last", "", 1, false, true, false, nullptr);
  }

  // Focused after the user last used the mouse, so entering the list selects nothing itself.
  void ShowWithListFocused() {
    Form.Show();
    // The point (350, 250) is right of the list, which ends at x = 310, and below the buttons,
    // which end at y = 245, so the click lands on the bare form.
    Session.Driver().ClickAt(Form, 350, 250);
    List.SetFocus();
    // ASSERT_TRUE returns from the function it stands in, so this helper has to return void. A
    // failure ends the helper and not the test that called it.
    ASSERT_TRUE(List.Focused());
  }

  // In client coordinates of the list, as the Deliver functions take them. Tests that need screen
  // coordinates convert the result.
  TPoint MiddleOf(int index) {
    TRect rect = List.ItemRect(index);
    return {rect.Left + rect.Width() / 2, rect.Top + rect.Height() / 2};
  }
  void MouseDown(int index) {
    TPoint at = MiddleOf(index);
    DeliverMouseDown(List, mbLeft, {}, at.X, at.Y);
  }
  void MouseUp(int index) {
    TPoint at = MiddleOf(index);
    DeliverMouseUp(List, mbLeft, {}, at.X, at.Y);
  }
  // Goes through the driver and not to List by name, so the key follows the focus. The Tab tests
  // need this once the focus has moved to a button.
  void Press(WORD key, TShiftState shift = {}) { Session.Driver().PressKey(key, shift); }

  HeadlessSession Session;
  TForm& Form;
  TButton& Before;
  TNewCheckListBox& List;
  TButton& After;
  int Clicks = 0;
};

TEST_F(CheckListInputTest, ListModeToggles) {
  AddItems();
  ShowWithListFocused();
  Clicks = 0;
  MouseDown(1);
  EXPECT_TRUE(List.Checked(1)) << "the button going down toggles";
  EXPECT_EQ(List.ItemIndex(), 1);
  // The release must not toggle a second time: pressing and releasing together count as one click.
  MouseUp(1);
  EXPECT_TRUE(List.Checked(1));
  EXPECT_EQ(Clicks, 1);

  Press(VK_SPACE);
  EXPECT_FALSE(List.Checked(1));
  EXPECT_EQ(Clicks, 2);

  // Neither the disabled item nor the heading may be toggled, and Space on the selected heading
  // does nothing, so Clicks stays at 2 through all three actions.
  Session.Driver().ClickListItem(List, 2);
  Session.Driver().ClickListItem(List, 0);
  EXPECT_FALSE(List.Checked(2)) << "disabled";
  EXPECT_EQ(List.ItemIndex(), 0) << "a group heading is selected but not toggled";
  Press(VK_SPACE);
  EXPECT_EQ(Clicks, 2);

  Session.Driver().ClickListItem(List, 4);
  EXPECT_TRUE(List.Checked(4));
  EXPECT_FALSE(List.Checked(5));
}

TEST_F(CheckListInputTest, ListModeArrowsOnlySelect) {
  AddItems();
  ShowWithListFocused();
  List.SetItemIndex(0);
  // Two steps from the heading end on item 2, which is disabled: in the list mode the arrows do
  // not skip items.
  Press(VK_DOWN);
  Press(VK_DOWN);
  EXPECT_EQ(List.ItemIndex(), 2);
  EXPECT_EQ(Clicks, 0);
}

TEST_F(CheckListInputTest, WantTabsMouseTogglesOnReleaseOverTheSameItem) {
  List.SetWantTabs(true);
  AddItems();
  ShowWithListFocused();
  Clicks = 0;
  MouseDown(1);
  EXPECT_FALSE(List.Checked(1));
  MouseUp(1);
  EXPECT_TRUE(List.Checked(1));
  EXPECT_EQ(Clicks, 1);

  MouseDown(3);
  TPoint away = MiddleOf(6);
  // The button is still down while the mouse moves from item 3 to item 6. Neither the item pressed
  // nor the one under the release may change.
  DeliverMouseMove(List, {ssLeft}, away.X, away.Y);
  MouseUp(6);
  EXPECT_FALSE(List.Checked(3)) << "released elsewhere: no toggle";
  EXPECT_FALSE(List.Checked(6));
  EXPECT_EQ(Clicks, 1);
}

TEST_F(CheckListInputTest, WantTabsSpaceTogglesOnRelease) {
  List.SetWantTabs(true);
  AddItems();
  ShowWithListFocused();
  List.SetItemIndex(3);
  Clicks = 0;
  DeliverKeyDown(List, VK_SPACE, {});
  // The second key down comes without a key up in between. It must neither toggle the item nor
  // make the release count twice.
  DeliverKeyDown(List, VK_SPACE, {});  // the key repeats
  EXPECT_FALSE(List.Checked(3));
  DeliverKeyUp(List, VK_SPACE, {});
  EXPECT_TRUE(List.Checked(3));
  EXPECT_EQ(Clicks, 1);

  DeliverKeyDown(List, VK_SPACE, {});
  // X is no accelerator of these items, so all it can do is cancel the press. The Space release
  // that follows then finds nothing to complete, and the item stays checked from before.
  DeliverKeyDown(List, 'X', {});
  DeliverKeyUp(List, VK_SPACE, {});
  EXPECT_TRUE(List.Checked(3)) << "another key cancelled the press";
  EXPECT_EQ(Clicks, 1);
}

TEST_F(CheckListInputTest, WantTabsTabMovesAmongItemsThenLeaves) {
  List.SetWantTabs(true);
  AddItems();
  Form.Show();
  Before.SetFocus();
  Press(VK_TAB);
  ASSERT_TRUE(List.Focused());
  EXPECT_EQ(List.ItemIndex(), 1) << "entering by Tab selects the first item that can be toggled";
  std::vector<int> visited{List.ItemIndex()};
  // Each Tab either moves to the next item or leaves the list. The index is recorded only while
  // the list still has the focus, so the Tab that leaves adds nothing.
  while (List.Focused()) {
    Press(VK_TAB);
    if (List.Focused()) visited.push_back(List.ItemIndex());
  }
  // Skips the disabled item and the unchecked radio button.
  EXPECT_EQ(visited, (std::vector<int>{1, 3, 5, 6}));
  EXPECT_TRUE(After.Focused());

  Press(VK_TAB, {ssShift});
  ASSERT_TRUE(List.Focused());
  EXPECT_EQ(List.ItemIndex(), 6) << "Shift+Tab enters at the last item";
  // Going back also stops at the checked radio button of the group, item 5.
  Press(VK_TAB, {ssShift});
  EXPECT_EQ(List.ItemIndex(), 5);
  EXPECT_EQ(Clicks, 0);
}

TEST_F(CheckListInputTest, WantTabsArrowsVisitRadioButtonsAndCheckThem) {
  List.SetWantTabs(true);
  AddItems();
  ShowWithListFocused();
  List.SetItemIndex(3);
  Clicks = 0;
  Press(VK_DOWN);
  EXPECT_EQ(List.ItemIndex(), 4);
  EXPECT_TRUE(List.Checked(4)) << "arriving on a radio button by arrow checks it";
  EXPECT_FALSE(List.Checked(5));
  EXPECT_EQ(Clicks, 1);
  // Up goes from 4 to 3, and Left goes on to 1, past the disabled item 2. Both targets are check
  // boxes, which an arrow selects without toggling, so Clicks stays at 1.
  Press(VK_UP);
  Press(VK_LEFT);
  EXPECT_EQ(List.ItemIndex(), 1);
  EXPECT_EQ(Clicks, 1);
}

TEST_F(CheckListInputTest, WantTabsDownFromTheLastItemGoesToTheNextControl) {
  List.SetWantTabs(true);
  AddItems();
  ShowWithListFocused();
  List.SetItemIndex(6);
  Press(VK_DOWN);
  EXPECT_TRUE(After.Focused());
}

TEST_F(CheckListInputTest, WantTabsDownFromTheLastItemWrapsWhenNoOtherControlExists) {
  // A disabled and a hidden button cannot take the focus, so Down has nowhere to go but back into
  // the list. It wraps to item 1 because item 0 is a heading.
  Before.SetEnabled(false);
  After.SetVisible(false);
  List.SetWantTabs(true);
  AddItems();
  ShowWithListFocused();
  List.SetItemIndex(6);
  Press(VK_DOWN);
  EXPECT_TRUE(List.Focused());
  EXPECT_EQ(List.ItemIndex(), 1);
  Press(VK_UP);
  EXPECT_EQ(List.ItemIndex(), 6);
}

TEST_F(CheckListInputTest, WantTabsTabLeavesAtOnceWithoutTabStop) {
  List.SetWantTabs(true);
  // The list can still be focused by code, but Tab no longer walks through its items: from item 1
  // it goes straight to the next button and not to item 3.
  List.SetTabStop(false);
  AddItems();
  ShowWithListFocused();
  List.SetItemIndex(1);
  Press(VK_TAB);
  EXPECT_TRUE(After.Focused());
}

TEST_F(CheckListInputTest, WantTabsTabCompletesASpacePress) {
  List.SetWantTabs(true);
  AddItems();
  ShowWithListFocused();
  List.SetItemIndex(1);
  DeliverKeyDown(List, VK_SPACE, {});
  // Space is still down when Tab arrives. Tab first finishes the press as a release would, which
  // checks item 1, and only then moves on to item 3.
  DeliverKeyDown(List, VK_TAB, {});
  EXPECT_TRUE(List.Checked(1));
  EXPECT_EQ(List.ItemIndex(), 3);
}

TEST_F(CheckListInputTest, WantTabsKeysShowTheFocusCues) {
  List.SetWantTabs(true);
  AddItems();
  ShowWithListFocused();
  Form.Perform(WM_CHANGEUISTATE, UIS_SET | (UISF_HIDEFOCUS << 16), 0);
  // Makes sure that the state set on the form has reached the list. Otherwise the last check would
  // pass without the arrow key having done anything.
  ASSERT_TRUE(List.Perform(WM_QUERYUISTATE) & UISF_HIDEFOCUS);
  Press(VK_DOWN);
  EXPECT_FALSE(List.Perform(WM_QUERYUISTATE) & UISF_HIDEFOCUS);
}

TEST_F(CheckListInputTest, WantTabsAcceleratorsToggleTheirItem) {
  List.SetWantTabs(true);
  AddItems();
  Form.Show();
  Before.SetFocus();
  Clicks = 0;
  // The focus is on a button, so the accelerator has to do three things: focus the list, select
  // item 3 and toggle it. Unlike a change by code, this counts as a click.
  Press('T', {ssAlt});
  EXPECT_TRUE(List.Focused());
  EXPECT_EQ(List.ItemIndex(), 3);
  EXPECT_TRUE(List.Checked(3));
  EXPECT_EQ(Clicks, 1);
  Press('D', {ssAlt});
  EXPECT_FALSE(List.Checked(2)) << "a disabled item has no accelerator";
  Press('L');
  EXPECT_TRUE(List.Checked(6)) << "in the list a plain letter is an accelerator too";
}

TEST_F(CheckListInputTest, ListModeHasNoAccelerators) {
  AddItems();
  Form.Show();
  Before.SetFocus();
  // The same key as in the WantTabs test, with the same captions: here the "&" has no effect on
  // the keyboard.
  Press('T', {ssAlt});
  EXPECT_FALSE(List.Checked(3));
}

TEST_F(CheckListInputTest, WantTabsClicksBesideTheItemsAreNotTheList) {
  List.SetWantTabs(true);
  AddItems();
  Form.Show();
  Before.SetFocus();
  // WM_NCHITTEST carries screen coordinates, x in the low word and y in the high word of its
  // lParam, so the client points are converted first.
  TPoint heading = List.ClientToScreen(MiddleOf(0));
  TPoint item = List.ClientToScreen(MiddleOf(1));
  EXPECT_EQ(List.Perform(WM_NCHITTEST, 0, MAKELPARAM(static_cast<WORD>(heading.X), static_cast<WORD>(heading.Y))),
            HTNOITEM);
  EXPECT_EQ(List.Perform(WM_NCHITTEST, 0, MAKELPARAM(static_cast<WORD>(item.X), static_cast<WORD>(item.Y))), HTCLIENT);
  // The hit test answers HTNOITEM here, so the mouse press does not focus the list. The click on
  // the disabled item 2 below leaves the focus alone as well.
  Session.Driver().ClickListItem(List, 0);
  EXPECT_TRUE(Before.Focused()) << "a click on a group heading does not reach the list";
  Session.Driver().ClickListItem(List, 2);
  EXPECT_TRUE(Before.Focused());
  Session.Driver().ClickListItem(List, 3);
  EXPECT_TRUE(List.Focused());
  EXPECT_TRUE(List.Checked(3));
}

TEST_F(CheckListInputTest, CaptionsThatWrapBesideTheSubItemHintTheirFullText) {
  List.SetWantTabs(true);
  // A width of 150 leaves 120 pixels for a caption at level 0, and the sub-item and its gap of 8
  // still come off that.
  List.SetBounds(10, 10, 150, 200);
  List.AddCheckBox("Short", "100 KB", 0, false, true, false, nullptr);
  List.AddCheckBox("A &caption that wraps", "100 KB", 0, false, true, false, nullptr);
  List.SetHint("list");
  List.SetShowHint(true);
  THintInfo info;
  ASSERT_TRUE(List.GetHintInfo(MiddleOf(0), info));
  EXPECT_EQ(info.HintStr, "list") << "a caption that fits keeps the list's own hint";
  ASSERT_TRUE(List.GetHintInfo(MiddleOf(1), info));
  // The hint shows the caption as plain text, without the "&" that marks the accelerator.
  EXPECT_EQ(info.HintStr, "A caption that wraps");
  // The hint holds only for this item's row, so moving to another item asks for a hint again.
  EXPECT_EQ(info.CursorRect, List.ItemRect(1));
  TPoint textOrigin = List.ScreenToClient(info.HintPos);
  // The hint's text starts where the caption does: 13 + 2 * 4 = 21 pixels from the left, and 2
  // pixels below the top of the row, half of the 4 that wrapped text adds to its height.
  EXPECT_EQ(textOrigin.X, List.CheckWidth() + 2 * List.Offset());
  EXPECT_EQ(textOrigin.Y, List.ItemRect(1).Top + 2);
}

}  // namespace
}  // namespace controls
