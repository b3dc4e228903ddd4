// The standard controls: radio groups, check boxes, edits, combo boxes,
// owner-drawn lists, window classes and styles, what their peers are told,
// and scaling.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <stdexcept>

#include "ui/Application.h"
#include "ui/ExtCtrls.h"
#include "ui/Label.h"
#include "ui/StdCtrls.h"
#include "ui/VirtualKeys.h"
#include "ui/WindowStyles.h"
#include "ui/graphics/Bitmap.h"
#include "ui/graphics/RasterDevice.h"
#include "ui/headless/HeadlessRender.h"
#include "ui/headless/HeadlessSession.h"

namespace ui {
namespace {

class ControlsTest : public ::testing::Test {
 protected:
  ControlsTest() : Form(Application().CreateForm<TForm>()) {}
  // The form owns every control whatever its parent is, so the returned reference stays valid as
  // long as the form keeps the control. The parent only decides where the control sits.
  template <class T>
  T& Add(TWinControl& parent) {
    T& control = TComponent::Create<T>(Form);
    control.SetParent(&parent);
    return control;
  }
  // Declared before Form because members are initialized in that order: the session exists when
  // the constructor asks the application for a form.
  HeadlessSession Session;
  TForm& Form;
};

// a and b share the form, c and d share the panel. Checking b clears a but leaves c alone,
// although c was checked in between.
TEST_F(ControlsTest, RadioButtonsFormOneGroupPerParent) {
  TPanel& panel = Add<TPanel>(Form);
  TRadioButton& a = Add<TRadioButton>(Form);
  TRadioButton& b = Add<TRadioButton>(Form);
  TRadioButton& c = Add<TRadioButton>(panel);
  TRadioButton& d = Add<TRadioButton>(panel);
  a.SetChecked(true);
  c.SetChecked(true);
  b.SetChecked(true);
  EXPECT_FALSE(a.Checked());
  EXPECT_TRUE(b.Checked());
  EXPECT_TRUE(c.Checked());
  EXPECT_FALSE(d.Checked());
  // Only the checked button of a group is a tab stop.
  EXPECT_FALSE(a.TabStop());
  EXPECT_TRUE(b.TabStop());
}

TEST_F(ControlsTest, ArrowOntoARadioButtonChecksIt) {
  TRadioButton& yes = Add<TRadioButton>(Form);
  TRadioButton& no = Add<TRadioButton>(Form);
  yes.SetChecked(true);
  int clicks = 0;
  no.OnClick = [&](TObject*) { ++clicks; };
  Form.Show();
  // Without the focus on "yes" the arrow key would go elsewhere and the checks below would say
  // nothing about radio buttons.
  ASSERT_TRUE(yes.Focused());
  Session.Driver().PressKey(VK_DOWN);
  EXPECT_TRUE(no.Focused());
  EXPECT_TRUE(no.Checked());
  EXPECT_FALSE(yes.Checked());
  EXPECT_EQ(clicks, 1);
}

// Covers the ways to toggle in turn, each from the state the one before left: the click checks,
// Space unchecks, and Alt+D, from the "&D" in the caption, checks again.
TEST_F(ControlsTest, CheckBoxTogglesByClickSpaceAndAccelerator) {
  TCheckBox& box = Add<TCheckBox>(Form);
  box.SetCaption("&Desktop icon");
  int clicks = 0;
  box.OnClick = [&](TObject*) { ++clicks; };
  Form.Show();
  Session.Driver().Click(box);
  EXPECT_TRUE(box.Checked());
  Session.Driver().PressKey(VK_SPACE);
  EXPECT_FALSE(box.Checked());
  Session.Driver().PressKey('D', {ssAlt});
  EXPECT_TRUE(box.Checked());
  // With the third state allowed, a click on an unchecked box leads to grayed and not to checked.
  box.SetAllowGrayed(true);
  box.SetChecked(false);
  Session.Driver().Click(box);
  EXPECT_EQ(box.State(), cbGrayed);
  // Three user toggles, the SetChecked(false) from code and the last click make five, so a change
  // made by code fires OnClick too.
  EXPECT_EQ(clicks, 5);
}

TEST_F(ControlsTest, EditTypingHonoursMaxLengthReadOnlyAndKeyPress) {
  TEdit& edit = Add<TEdit>(Form);
  int changes = 0;
  edit.OnChange = [&](TObject*) { ++changes; };
  Form.Show();
  edit.SetMaxLength(5);
  Session.Driver().TypeText("abcdefg");
  EXPECT_EQ(edit.Text(), "abcde");
  // Seven letters were typed, but the two beyond the limit changed nothing and fired no OnChange.
  EXPECT_EQ(changes, 5);
  Session.Driver().PressKey(VK_BACK);
  EXPECT_EQ(edit.Text(), "abcd");
  // The handler may replace the key or swallow it by setting it to 0. Here "x" is dropped, and "e"
  // becomes 'e' - 'a' + 'A', which is "E".
  edit.OnKeyPress = [](TObject*, char& key) { key = key == 'x' ? 0 : static_cast<char>(key - 'a' + 'A'); };
  Session.Driver().TypeText("x");
  EXPECT_EQ(edit.Text(), "abcd");
  Session.Driver().TypeText("e");
  EXPECT_EQ(edit.Text(), "abcdE");
  edit.SetReadOnly(true);
  // Removed so that read-only mode is the only thing left that can stop the "z".
  edit.OnKeyPress = nullptr;
  Session.Driver().TypeText("z");
  EXPECT_EQ(edit.Text(), "abcdE");
  // Code may set a longer text than MaxLength allows typing.
  edit.SetText("1234567");
  EXPECT_EQ(edit.Text(), "1234567");
  EXPECT_TRUE(edit.Modified());
}

// Sorting turns the items into Compact, Custom, Full, and the object added with "Compact" moves
// along to index 0. Choosing index 1 from code gives "Custom" without any event. The user's choice
// of index 2 fires three events in a fixed order, and by the time of OnChange the text is already
// "Full".
TEST_F(ControlsTest, ComboChoiceSetsItemAndTextAndFiresEventsCodeDoesNot) {
  TComboBox& combo = Add<TComboBox>(Form);
  combo.SetStyle(csDropDownList);
  combo.SetSorted(true);
  TStringList tag;
  combo.Items().Add("Full");
  combo.Items().AddObject("Compact", &tag);
  combo.Items().Add("Custom");
  EXPECT_EQ(combo.Items().Strings(0), "Compact");
  EXPECT_EQ(combo.Items().Objects(0), &tag);
  std::vector<std::string> log;
  combo.OnDropDown = [&](TObject*) { log.push_back("dropdown"); };
  combo.OnClick = [&](TObject*) { log.push_back("click"); };
  combo.OnChange = [&](TObject*) { log.push_back("change " + combo.Text()); };
  combo.SetItemIndex(1);
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(combo.Text(), "Custom");
  Form.Show();
  Session.Driver().ChooseComboItem(combo, 2);
  EXPECT_EQ(log, (std::vector<std::string>{"dropdown", "click", "change Full"}));
  EXPECT_FALSE(combo.DroppedDown());
  Session.Driver().PressKey(VK_UP);
  EXPECT_EQ(combo.ItemIndex(), 1);
}

// Whether the control's peer was told of what since the last call.
bool PeerTold(TWinControl& control, unsigned what) {
  // A control without a window has a null peer, and dynamic_cast of null is null, so that case
  // ends in the exception as well.
  auto* peer = dynamic_cast<HeadlessPeer*>(control.Peer());
  if (!peer) throw std::logic_error("The control has no peer");
  bool told = std::find(peer->Changes.begin(), peer->Changes.end(), what) != peer->Changes.end();
  // Forgets all recorded changes, not just the kind asked for. Tests therefore also call this
  // function merely to start from an empty list.
  peer->Changes.clear();
  return told;
}

TEST_F(ControlsTest, EveryWindowedControlTellsItsPeerOfANewCaption) {
  TButton& button = Add<TButton>(Form);
  TCheckBox& checkBox = Add<TCheckBox>(Form);
  TPanel& panel = Add<TPanel>(Form);
  TEdit& edit = Add<TEdit>(Form);
  Form.Show();
  for (TWinControl* control : std::vector<TWinControl*>{&Form, &button, &checkBox, &panel, &edit}) {
    // The result is ignored: the call clears what creating and showing the window recorded.
    PeerTold(*control, PeerText);
    control->SetCaption("&New");
    EXPECT_TRUE(PeerTold(*control, PeerText)) << control->ClassName();
    // Setting an equal caption must not reach the peer a second time.
    control->SetCaption("&New");
    EXPECT_FALSE(PeerTold(*control, PeerText)) << control->ClassName() << ": the same caption again";
  }
}

// The widget already shows what the user typed, so telling it again is needless. Once OnChange
// turns "again" into "TYPED", the widget's text is out of date and the peer has to be told.
TEST_F(ControlsTest, TextFromTheEditsWidgetIsNotToldBackUnlessOnChangeAltersIt) {
  TEdit& edit = Add<TEdit>(Form);
  Form.Show();
  PeerTold(edit, PeerText);
  edit.SetTextByUser("typed");
  EXPECT_FALSE(PeerTold(edit, PeerText));
  EXPECT_EQ(edit.Text(), "typed");
  edit.OnChange = [&](TObject*) { edit.SetText("TYPED"); };
  edit.SetTextByUser("again");
  EXPECT_TRUE(PeerTold(edit, PeerText));
  EXPECT_EQ(edit.Text(), "TYPED");
}

// The complete text decides, not a common beginning: "Fu" selects the item "Fu" at index 1
// although "Full" at index 0 starts the same way.
TEST_F(ControlsTest, TypingIntoAComboTellsItsPeerAndChoosesTheItemOfThatText) {
  TComboBox& combo = Add<TComboBox>(Form);
  combo.Items().Add("Full");
  combo.Items().Add("Fu");
  Form.Show();
  PeerTold(combo, PeerText);
  Session.Driver().TypeInto(combo, "F");
  EXPECT_TRUE(PeerTold(combo, PeerText));
  Session.Driver().TypeText("u");
  EXPECT_EQ(combo.ItemIndex(), 1);
  auto* peer = dynamic_cast<HeadlessPeer*>(combo.Peer());
  // The list was cleared after the "F", so these two entries come from the "u" alone: first the
  // new text, then the item it selects.
  EXPECT_EQ(peer->Changes, (std::vector<unsigned>{PeerText, PeerItemIndex}));
}

TEST_F(ControlsTest, ChoosingAListItemScrollsItIntoView) {
  TListBox& list = Add<TListBox>(Form);
  list.SetStyle(lbOwnerDrawFixed);
  list.SetItemHeight(10);
  list.SetBounds(0, 0, 100, 54);  // room for five items inside the border
  for (int i = 0; i < 20; ++i) list.Items().Add("item " + std::to_string(i));
  Form.Show();
  // Act is run later, in the loop, while the table itself only stores the calls.
  struct Step {
    const char* What;
    std::function<void()> Act;
    int ItemIndex;
    int TopIndex;
  };
  // The steps build on each other, so their order matters. Five items fit. Item 7 below the view
  // scrolls just far enough to be last, 7 - 4 = 3. Item 5 lies within 3 to 7 and moves nothing.
  // Item 2 above the view becomes the top. Page Down from 0 selects item 5, and 5 - 4 gives top
  // index 1.
  const Step steps[] = {
      {"below the view", [&] { list.SetItemIndex(7); }, 7, 3},
      {"in view", [&] { list.SetItemIndex(5); }, 5, 3},
      {"above the view", [&] { list.SetItemIndex(2); }, 2, 2},
      {"LB_SETCURSEL", [&] { list.Perform(LB_SETCURSEL, 12); }, 12, 8},
      {"End", [&] { Session.Driver().PressKey(VK_END); }, 19, 15},
      {"Home", [&] { Session.Driver().PressKey(VK_HOME); }, 0, 0},
      {"Page Down", [&] { Session.Driver().PressKey(VK_NEXT); }, 5, 1},
      {"Down", [&] { Session.Driver().PressKey(VK_DOWN); }, 6, 2},
  };
  // The steps that press keys need the list to have the focus.
  list.SetFocus();
  for (const Step& step : steps) {
    step.Act();
    EXPECT_EQ(list.ItemIndex(), step.ItemIndex) << step.What;
    EXPECT_EQ(list.TopIndex(), step.TopIndex) << step.What;
  }
}

// Items added before the window exists are measured when it is created, each once and in order. An
// item added later is measured on its own, without asking again for the others.
TEST_F(ControlsTest, OwnerDrawVariableListMeasuresWhenTheWindowExistsAndDrawsThroughTheCanvas) {
  TListBox& list = Add<TListBox>(Form);
  list.SetStyle(lbOwnerDrawVariable);
  std::vector<int> measured;
  list.OnMeasureItem = [&](TWinControl*, int index, int& height) {
    measured.push_back(index);
    height = 20 + index;
  };
  list.Items().Add("zero");
  list.Items().Add("one");
  EXPECT_TRUE(measured.empty());
  Form.Show();
  EXPECT_EQ(measured, (std::vector<int>{0, 1}));
  list.Items().Add("two");
  EXPECT_EQ(measured, (std::vector<int>{0, 1, 2}));
  // The heights are 20 + index, so item 2 starts at 20 + 21 = 41 and ends at 41 + 22 = 63.
  EXPECT_EQ(list.ItemRect(2), (TRect{0, 41, list.ClientWidth(), 63}));
  list.Perform(LB_SETITEMHEIGHT, 1, 30);
  // With item 1 now 30 high, item 2 starts at 20 + 30 = 50.
  EXPECT_EQ(list.ItemRect(2).Top, 50);

  // Records what the handler receives, including the brush colour that the list has set before it
  // calls the handler.
  struct Drawn {
    int Index;
    TRect Rect;
    bool Selected;
    TColor Brush;
  };
  std::vector<Drawn> drawn;
  list.OnDrawItem = [&](TWinControl*, int index, TRect rect, TOwnerDrawState state) {
    drawn.push_back({index, rect, state.Contains(odSelected), list.Canvas().Brush().Color()});
    list.Canvas().FillRect(rect);
  };
  Session.Driver().ClickListItem(list, 1);
  EXPECT_EQ(list.ItemIndex(), 1);
  TBitmap bitmap(list.ClientWidth(), list.ClientHeight());
  RasterDevice device(bitmap);
  // Paints the items straight into the bitmap. The size check below expects exactly these three
  // calls, so the click above must not have drawn anything through OnDrawItem.
  for (int i = 0; i < 3; ++i) list.PaintItem(device, i, list.ItemRect(i), list.ItemDrawState(i));
  ASSERT_EQ(drawn.size(), 3u);
  EXPECT_FALSE(drawn[0].Selected);
  EXPECT_EQ(drawn[0].Brush, clWindow);
  EXPECT_TRUE(drawn[1].Selected);
  EXPECT_EQ(drawn[1].Brush, clHighlight);
  // Item 1 covers rows 20 to 49, so row 21 shows the highlight colour, while row 5 belongs to the
  // unselected item 0.
  EXPECT_EQ(bitmap.Pixel(5, 21), ColorToRGB(clHighlight));
  EXPECT_EQ(bitmap.Pixel(5, 5), ColorToRGB(clWindow));
}

TEST_F(ControlsTest, ListClickFiresOnClickAndMultiSelectToggles) {
  TListBox& list = Add<TListBox>(Form);
  for (const char* s : {"a", "b", "c"}) list.Items().Add(s);
  int clicks = 0;
  list.OnClick = [&](TObject*) { ++clicks; };
  Form.Show();
  Session.Driver().ClickListItem(list, 2);
  Session.Driver().PressKey(VK_UP);
  EXPECT_EQ(list.ItemIndex(), 1);
  // Moving the selection with the arrow key counts as a click, like the mouse does.
  EXPECT_EQ(clicks, 2);
  list.SetMultiSelect(true);
  Session.Driver().ToggleListItem(list, 0);
  Session.Driver().ToggleListItem(list, 2);
  Session.Driver().ToggleListItem(list, 0);
  // Item 0 was switched on and off again, which leaves item 2. Item 1, chosen before multiple
  // selection was turned on, must not count either.
  EXPECT_EQ(list.SelCount(), 1);
  EXPECT_TRUE(list.Selected(2));
}

TEST_F(ControlsTest, WindowClassesAndStyles) {
  struct Case {
    TWinControl* Control;
    const char* ClassName;
    // The bits that must be present. The comparison masks the style with them, so a control may
    // carry further bits without failing.
    DWORD StyleBits;
  };
  TButton& button = Add<TButton>(Form);
  button.SetDefault(true);
  TEdit& password = Add<TEdit>(Form);
  password.SetPasswordChar('*');
  password.SetReadOnly(true);
  TMemo& memo = Add<TMemo>(Form);
  memo.SetScrollBars(ssVertical);
  TListBox& list = Add<TListBox>(Form);
  list.SetStyle(lbOwnerDrawFixed);
  TComboBox& combo = Add<TComboBox>(Form);
  combo.SetStyle(csDropDownList);
  const Case cases[] = {
      {&button, "BUTTON", BS_DEFPUSHBUTTON | WS_TABSTOP | WS_CHILD},
      {&Add<TCheckBox>(Form), "BUTTON", BS_3STATE},
      {&Add<TRadioButton>(Form), "BUTTON", BS_RADIOBUTTON},
      {&password, "EDIT", ES_PASSWORD | ES_READONLY},
      {&memo, "EDIT", ES_MULTILINE | WS_VSCROLL | ES_WANTRETURN},
      {&list, "LISTBOX", LBS_OWNERDRAWFIXED | LBS_NOTIFY},
      {&combo, "COMBOBOX", CBS_DROPDOWNLIST},
  };
  for (const Case& c : cases) {
    // The form is never shown in this test: the parameters can be asked for before any window is
    // shown.
    TCreateParams params = c.Control->GetCreateParams();
    EXPECT_EQ(params.WinClassName, c.ClassName) << c.Control->ClassName();
    EXPECT_EQ(params.Style & c.StyleBits, c.StyleBits) << c.Control->ClassName();
  }
  Form.SetBorderStyle(bsDialog);
  TCreateParams form = Form.GetCreateParams();
  EXPECT_EQ(form.ExStyle & WS_EX_DLGMODALFRAME, WS_EX_DLGMODALFRAME);
  EXPECT_EQ(form.Style & WS_MINIMIZEBOX, 0u);
  EXPECT_EQ(form.WndParent, Application().Handle());
}

TEST_F(ControlsTest, ClientSizeFollowsTheBorderStyle) {
  struct Case {
    TFormBorderStyle Style;
    int Width;
    int Height;
  };
  // The difference from 495 by 358 is the frame: nothing for bsNone, 6 by 25 for bsDialog and 8 by
  // 27 for bsSizeable.
  for (Case c : {Case{bsNone, 495, 358}, Case{bsDialog, 501, 383}, Case{bsSizeable, 503, 385}}) {
    // The style has to be set before the client size, so that the outer size is worked out from
    // the new frame.
    Form.SetBorderStyle(c.Style);
    Form.SetClientWidth(495);
    Form.SetClientHeight(358);
    EXPECT_EQ(Form.Width(), c.Width) << c.Style;
    EXPECT_EQ(Form.Height(), c.Height) << c.Style;
  }
}

TEST_F(ControlsTest, AlignedChildrenShareTheParentsClientArea) {
  TPanel& panel = Add<TPanel>(Form);
  panel.SetBounds(0, 0, 200, 100);
  // Without the bevel the children can use the panel's full 200 by 100.
  panel.SetBevelOuter(bvNone);
  TPanel& top = Add<TPanel>(panel);
  top.SetHeight(20);
  top.SetAlign(alTop);
  TPanel& left = Add<TPanel>(panel);
  left.SetWidth(30);
  left.SetAlign(alLeft);
  TPanel& rest = Add<TPanel>(panel);
  rest.SetAlign(alClient);
  // The top panel takes the full width first, the left one gets the height that remains below it,
  // and alClient fills the rest.
  EXPECT_EQ(top.BoundsRect(), (TRect{0, 0, 200, 20}));
  EXPECT_EQ(left.BoundsRect(), (TRect{0, 20, 30, 100}));
  EXPECT_EQ(rest.BoundsRect(), (TRect{30, 20, 200, 100}));
  // A new size of the parent lays the children out again, with no further call.
  panel.SetHeight(120);
  EXPECT_EQ(rest.BoundsRect(), (TRect{30, 20, 200, 120}));
}

// By 3/2, where scaling the edges and scaling the size round differently.
TEST_F(ControlsTest, ScaleByKeepsTheControlInPlaceAndScalesEveryEdgeInsideIt) {
  TPanel& panel = Add<TPanel>(Form);
  panel.SetBounds(10, 21, 101, 51);
  panel.Font().SetSize(10);
  TButton& button = Add<TButton>(panel);
  button.SetBounds(7, 5, 31, 11);
  button.Font().SetSize(8);
  TLabel& label = Add<TLabel>(panel);
  // Otherwise the label would fit its size to its text and font, and the bounds set next would not
  // be the ones that are scaled.
  label.SetAutoSize(false);
  label.SetBounds(40, 5, 21, 13);
  TPanel& inner = Add<TPanel>(panel);
  inner.SetBounds(3, 20, 50, 25);
  TButton& innerButton = Add<TButton>(inner);
  innerButton.SetBounds(1, 1, 21, 9);

  panel.ScaleBy(3, 2);
  // The panel keeps its position, and its size rounds halves up: 101 * 3 / 2 = 151.5 gives 152,
  // and 76.5 gives 77.
  EXPECT_EQ(panel.BoundsRect(), (TRect{10, 21, 10 + 152, 21 + 77}));
  EXPECT_EQ(panel.Font().Size(), 15);
  // Edges are scaled, not sizes: left 7 becomes 10.5 and rounds to 11, right 38 becomes 57, so the
  // width is 46. Scaling the width of 31 directly would give 46.5 and round to 47.
  EXPECT_EQ(button.BoundsRect(), (TRect{11, 8, 57, 24}));
  EXPECT_EQ(button.Font().Size(), 12);
  EXPECT_EQ(label.BoundsRect(), (TRect{60, 8, 92, 27}));
  // The label has no font of its own and follows the panel from 10 to 15. It must not be scaled a
  // second time or lose its link to the parent's font.
  EXPECT_TRUE(label.ParentFont());
  EXPECT_EQ(label.Font().Size(), 15);
  EXPECT_EQ(inner.BoundsRect(), (TRect{5, 30, 80, 68}));
  // Scaling reaches nested children too, each in the coordinates of its own parent: right 22
  // becomes 33 and bottom 10 becomes 15.
  EXPECT_EQ(innerButton.BoundsRect(), (TRect{2, 2, 33, 15}));

  // ScaleControls leaves the control itself, font and all, as it is.
  panel.ScaleControls(2, 3);
  EXPECT_EQ(panel.BoundsRect(), (TRect{10, 21, 10 + 152, 21 + 77}));
  EXPECT_EQ(panel.Font().Size(), 15);
  // Going back by 2/3 restores the first bounds here: 11 becomes 7.33 and rounds to 7, 57 becomes
  // 38.
  EXPECT_EQ(button.BoundsRect(), (TRect{7, 5, 38, 16}));
  EXPECT_EQ(button.Font().Size(), 8);
}

TEST_F(ControlsTest, NotebookShowsOnePageAtATime) {
  TNotebook& notebook = Add<TNotebook>(Form);
  // A new notebook already has one page, so this renames page 0 and the two Add calls bring the
  // count to three.
  notebook.Pages().SetStrings(0, "Welcome");
  notebook.Pages().Add("Main");
  notebook.Pages().Add("Finished");
  TEdit& edit = TComponent::Create<TEdit>(Form);
  // Placed on page 1 while page 0 is active, so the edit cannot take the focus until its page is
  // shown.
  edit.SetParent(&notebook.Page(1));
  int changes = 0;
  notebook.OnPageChanged = [&](TObject*) { ++changes; };
  Form.Show();
  EXPECT_FALSE(edit.CanFocus());
  // Page names are matched without regard to case. An unknown name throws, as checked below.
  notebook.SetActivePage("main");
  EXPECT_EQ(notebook.PageIndex(), 1);
  EXPECT_TRUE(notebook.Page(1).Visible());
  EXPECT_FALSE(notebook.Page(0).Visible());
  EXPECT_TRUE(edit.CanFocus());
  EXPECT_EQ(changes, 1);
  EXPECT_THROW(notebook.SetActivePage("Nowhere"), EComponentError);
  // Deletes the active page, the one that holds the edit.
  notebook.Pages().Delete(1);
  EXPECT_EQ(notebook.PageCount(), 2);
}

}  // namespace
}  // namespace ui

namespace ui {
namespace {

TEST_F(ControlsTest, AFormRendersHeadlessWithItsControlsAndPaintBoxes) {
  // Without a border the bitmap has the size of the form, and the positions below are client
  // coordinates.
  Form.SetBorderStyle(bsNone);
  Form.SetBounds(0, 0, 200, 100);
  TPaintBox& box = Add<TPaintBox>(Form);
  box.SetBounds(10, 10, 20, 20);
  // The handler draws in the box's own coordinates. Filling its client rectangle has to come out
  // at 10 to 30 on the form, which is why the pixel at 15, 15 is red.
  box.OnPaint = [&](TObject*) {
    box.Canvas().Brush().SetColor(clRed);
    box.Canvas().FillRect(box.ClientRect());
  };
  TButton& button = Add<TButton>(Form);
  button.SetBounds(100, 50, 75, 25);
  TButton& hidden = Add<TButton>(Form);
  hidden.SetBounds(0, 50, 50, 50);
  hidden.SetVisible(false);
  Form.Show();
  TBitmap bitmap;
  RenderWindow(Form, bitmap);
  EXPECT_EQ(bitmap.Width(), 200);
  EXPECT_EQ(bitmap.Pixel(15, 15), clRed);
  EXPECT_EQ(bitmap.Pixel(5, 5), ColorToRGB(clBtnFace));
  // This point lies inside the hidden button, so the bare form must show there.
  EXPECT_EQ(bitmap.Pixel(10, 60), ColorToRGB(clBtnFace));
  // The last pixel at the button's lower right corner, 100 + 75 - 1 and 50 + 25 - 1, where its
  // edge differs from the face colour.
  EXPECT_NE(bitmap.Pixel(174, 74), ColorToRGB(clBtnFace));
}

}  // namespace
}  // namespace ui
