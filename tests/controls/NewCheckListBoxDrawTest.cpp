// The check list box's measuring (word-wrapped captions, per-item heights)
// and drawing (check boxes and radio buttons in every state, dotted tree
// lines, selection, disabled text, the WantTabs focus rectangle), rendered
// headless with the deterministic font engine: a lower-case letter is 6
// pixels wide, a blank 3, a line 13 pixels high.
#include "controls/NewCheckListBox.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "ui/Application.h"
#include "ui/Input.h"
#include "ui/graphics/Bitmap.h"
#include "ui/graphics/Canvas.h"
#include "ui/graphics/FrameControl.h"
#include "ui/headless/HeadlessRender.h"
#include "ui/headless/HeadlessSession.h"

namespace controls {
namespace {

using namespace ui;

// n words of four letters: 27 n - 3 pixels.
std::string Words(int n) {
  // A blank goes in front of each word but the first, so no trailing blank widens the text.
  // Words(6) is 159 pixels and fits the 170 of a level 0 check box; Words(7) is 186 and does not.
  std::string text;
  for (int i = 0; i < n; ++i) text += i ? " abcd" : "abcd";
  return text;
}

// The fixture deletes neither Form nor List: both are references to objects made through Create
// calls. The tests read pixels at fixed places, so they depend on the bounds set in the
// constructor.
class CheckListDrawTest : public testing::Test {
 protected:
  CheckListDrawTest() : Form(Application().CreateForm<TForm>()), List(TComponent::Create<TNewCheckListBox>(Form)) {
    Form.SetBounds(0, 0, 400, 300);
    List.SetParent(&Form);
    List.SetBounds(0, 0, 200, 200);  // a client width of 196
  }

  // Each call paints into a new bitmap, so it shows the list as it is now, and a bitmap taken
  // earlier stays unchanged for comparison.
  std::unique_ptr<TBitmap> Render() {
    auto bitmap = std::make_unique<TBitmap>();
    RenderWindow(List, *bitmap);
    return bitmap;
  }

  // The right and bottom edges are left out, so adjoining rectangles share no pixel. System colors
  // such as clGrayText are not pixel values themselves and need ColorToRGB first. Two system
  // colors with the same RGB value cannot be told apart here.
  int Count(const TBitmap& bitmap, const TRect& rect, TColor color) {
    int n = 0;
    for (int y = rect.Top; y < rect.Bottom; ++y)
      for (int x = rect.Left; x < rect.Right; ++x)
        if (bitmap.Pixel(x, y) == ColorToRGB(color)) ++n;
    return n;
  }

  // Has to stay the first member: members are initialised in the order of declaration, and
  // Application().CreateForm in the initialiser of Form needs the session to exist.
  HeadlessSession Session;
  TForm& Form;
  TNewCheckListBox& List;
};

// The caption has 196 - 21 (the check box column) - 1 - 4 = 170 pixels at
// level 0, less 21 per level, less the sub-item's width and 8 with a sub-item.
TEST_F(CheckListDrawTest, CaptionsWrapAndSetTheItemHeight) {
  struct Case {
    const char* Name;
    std::string Caption;
    std::string SubItem;
    int Level;
    int MinItemHeight;
    bool Group;
    int Height;
  };
  // The heights follow one rule: text lower than the minimum gets the minimum, other text gets its
  // own height plus 4. One line is 13 < 16, so 16; two lines are 26, so 30 with a minimum of 16 or
  // 26, and also 30 with a minimum of 30. Words(15) breaks into 6, 6 and 3 words, so 43. Level 1
  // leaves 149 pixels, too few for the 159 of Words(6), while a group heading gains the 21 of the
  // check box column and holds the 186 of Words(7) in 191.
  const Case cases[] = {
      {"one line", Words(6), "", 0, 16, false, 16},
      {"two lines", Words(7), "", 0, 16, false, 13 * 2 + 4},
      {"three lines", Words(15), "", 0, 16, false, 13 * 3 + 4},
      {"a sub-item takes room", Words(6), "12 KB", 0, 16, false, 13 * 2 + 4},
      {"a level takes room", Words(6), "", 1, 16, false, 13 * 2 + 4},
      {"a group heading has no check box column", Words(7), "", 0, 16, true, 16},
      {"a higher minimum", Words(6), "", 0, 22, false, 22},
      {"a higher minimum below two lines", Words(7), "", 0, 30, false, 30},
      {"text as high as the minimum", Words(7), "", 0, 26, false, 13 * 2 + 4},
  };
  for (const Case& c : cases) {
    // The cases share one list. An item left from the case before could serve as a parent and
    // change the level that the new item gets.
    List.Items().Clear();
    List.SetMinItemHeight(c.MinItemHeight);
    // A first item gets level 0 whatever is asked for, so a case at level 1 needs a parent above
    // it. The tested item then has index 1, which is why the returned index is used.
    if (c.Level > 0) List.AddGroup("parent", "", 0, nullptr);
    int index = c.Group ? List.AddGroup(c.Caption, c.SubItem, static_cast<std::uint8_t>(c.Level), nullptr)
                        : List.AddCheckBox(c.Caption, c.SubItem, static_cast<std::uint8_t>(c.Level), false, true,
                                           false, nullptr);
    EXPECT_EQ(List.ItemHeightOf(index), c.Height) << c.Name;
  }
}

TEST_F(CheckListDrawTest, HeightsFollowTheSubItemAndTheWidth) {
  int index = List.AddCheckBox(Words(6), "", 0, false, true, false, nullptr);
  EXPECT_EQ(List.ItemHeightOf(index), 16);
  List.SetItemSubItem(index, "12 KB");
  EXPECT_EQ(List.ItemHeightOf(index), 30);
  List.SetItemSubItem(index, "");
  // The sub-item is gone again, so the narrower width alone has to cause the wrap: a client width
  // of 146 leaves 120 pixels, room for four words (105) but not for five (132).
  List.SetWidth(150);
  EXPECT_EQ(List.ItemHeightOf(index), 30);
}

TEST_F(CheckListDrawTest, AcceleratorsTakeNoRoomInTheWantTabsMode) {
  // 170 pixels: six words and a "&" fit only when the "&" is no character.
  int index = List.AddCheckBox("&" + Words(6) + "a", "", 0, false, true, false, nullptr);
  // Without the "&" the caption takes 159 + 6 = 165 pixels, so only 5 are left over and the drawn
  // "&" pushes it onto a second line.
  EXPECT_EQ(List.ItemHeightOf(index), 30) << "the list mode draws the & itself";
  // The item is not added again, so the change of mode itself has to lead to a new measurement.
  List.SetWantTabs(true);
  EXPECT_EQ(List.ItemHeightOf(index), 16);
}

TEST_F(CheckListDrawTest, ItemHeightsAreMeasuredAgainWhenTheWindowIsMade) {
  List.OnMeasureItem = [](TWinControl*, int, int& height) { height = 40; };
  List.AddCheckBox("a", "", 0, false, true, false, nullptr);
  EXPECT_EQ(List.ItemHeightOf(0), 40);
  // With the handler gone, a new measurement gives the plain 16. If making the window kept the
  // stored height, the 40 would still be there after Show.
  List.OnMeasureItem = nullptr;
  Form.Show();
  EXPECT_EQ(List.ItemHeightOf(0), 16);
}

// Each item's box against DrawFrameControl's picture for its state.
TEST_F(CheckListDrawTest, CheckBoxesAndRadioButtonsInEveryState) {
  struct Case {
    const char* Name;
    // Adds the items and returns the index of the one whose box is compared. It is a function
    // because the list is cleared before each case, and each case runs twice, once raised and once
    // flat.
    std::function<int()> Add;
    UINT Expected;
  };
  const Case cases[] = {
      {"unchecked", [&] { return List.AddCheckBox("a", "", 0, false, true, false, nullptr); }, DFCS_BUTTONCHECK},
      {"checked", [&] { return List.AddCheckBox("a", "", 0, true, true, false, nullptr); },
       DFCS_BUTTONCHECK | DFCS_CHECKED},
      {"grayed",
       [&] {
         // The parent is added unchecked and gets its state from its children: "b" makes it
         // checked, then the unchecked "c" turns it grayed.
         int parent = List.AddCheckBox("a", "", 0, false, true, false, nullptr);
         List.AddCheckBox("b", "", 1, true, true, false, nullptr);
         List.AddCheckBox("c", "", 1, false, true, false, nullptr);
         return parent;
       },
       DFCS_BUTTONCHECK | DFCS_CHECKED | DFCS_BUTTON3STATE},
      {"disabled", [&] { return List.AddCheckBox("a", "", 0, true, false, false, nullptr); },
       DFCS_BUTTONCHECK | DFCS_CHECKED | DFCS_INACTIVE},
      {"radio", [&] { return List.AddRadioButton("a", "", 0, 0, false, true, nullptr); }, DFCS_BUTTONRADIO},
      {"checked radio", [&] { return List.AddRadioButton("a", "", 0, 1, true, true, nullptr); },
       DFCS_BUTTONRADIO | DFCS_CHECKED},
      {"disabled radio", [&] { return List.AddRadioButton("a", "", 0, 2, false, false, nullptr); },
       DFCS_BUTTONRADIO | DFCS_INACTIVE},
  };
  for (bool flat : {false, true}) {
    for (const Case& c : cases) {
      List.Items().Clear();
      List.SetFlat(flat);
      int index = c.Add();
      std::unique_ptr<TBitmap> rendered = Render();
      TRect row = List.ItemRect(index);
      // The box is centred in its row with integer division: a row of 16 gives (16 - 13) / 2 = 1
      // pixel above the box and 2 below.
      TRect box = Bounds(List.Offset(), row.Top + (row.Height() - 13) / 2, 13, 13);
      // Drawn in the same place: the grayed dither follows the pixel's position.
      TBitmap expected(box.Right, box.Bottom);
      // The list's own background goes in first, so that pixels DrawFrameControl may leave alone
      // still compare equal.
      expected.Canvas().Brush().SetColor(clWindow);
      expected.Canvas().FillRect(box);
      expected.Canvas().DrawFrameControl(box, DFC_BUTTON, c.Expected | (flat ? DFCS_FLAT : 0));
      int differing = 0;
      for (int y = box.Top; y < box.Bottom; ++y)
        for (int x = box.Left; x < box.Right; ++x)
          if (rendered->Pixel(x, y) != expected.Pixel(x, y)) ++differing;
      EXPECT_EQ(differing, 0) << c.Name << (flat ? " flat" : "");
    }
  }
}

TEST_F(CheckListDrawTest, APressedBoxLooksPushedWhileTheMouseIsOverIt) {
  // The list mode toggles as soon as the button goes down, so only the WantTabs mode has a pressed
  // state that lasts until the release.
  List.SetWantTabs(true);
  List.AddCheckBox("a", "", 0, false, true, false, nullptr);
  List.AddCheckBox("b", "", 0, false, true, false, nullptr);
  Form.Show();
  TRect box = Bounds(List.Offset(), 1, 13, 13);
  TBitmap pushed(box.Right, box.Bottom);
  pushed.Canvas().Brush().SetColor(clWindow);
  pushed.Canvas().FillRect(box);
  pushed.Canvas().DrawFrameControl(box, DFC_BUTTON, DFCS_BUTTONCHECK | DFCS_PUSHED);
  auto looksPushed = [&] {
    std::unique_ptr<TBitmap> rendered = Render();
    for (int y = box.Top; y < box.Bottom; ++y)
      for (int x = box.Left; x < box.Right; ++x)
        if (rendered->Pixel(x, y) != pushed.Pixel(x, y)) return false;
    return true;
  };
  // x = 50 lies right of the box, which covers 4 to 16: pressing elsewhere in the row pushes the
  // box too. Rows are 16 high, so y = 8 is the first item and y = 24 the second.
  DeliverMouseDown(List, mbLeft, {}, 50, 8);
  EXPECT_TRUE(looksPushed());
  DeliverMouseMove(List, {ssLeft}, 50, 24);
  EXPECT_FALSE(looksPushed()) << "moved off the item";
  DeliverMouseMove(List, {ssLeft}, 50, 8);
  EXPECT_TRUE(looksPushed());
  // The release over the same item toggles it, so the box is now drawn checked and no longer
  // pushed.
  DeliverMouseUp(List, mbLeft, {}, 50, 8);
  EXPECT_FALSE(looksPushed());
}

// Column 0's line runs at x = 13 / 2 + 4 = 10; dots where x and y share parity.
TEST_F(CheckListDrawTest, DottedTreeLines) {
  List.AddCheckBox("parent", "", 0, false, true, false, nullptr);
  List.AddCheckBox("child", "", 1, false, true, false, nullptr);
  List.AddCheckBox("last child", "", 1, false, true, false, nullptr);
  std::unique_ptr<TBitmap> bitmap = Render();
  TColor gray = ColorToRGB(clGrayText);
  TRect child = List.ItemRect(1);
  TRect last = List.ItemRect(2);
  int middle = last.Top + last.Height() / 2;
  // The rows are 16 high, so the child starts at y = 16, the last child at 32, and middle is 40.
  // The line must have dots at the even y from 16 to 40 and none from 42 on, because it ends at
  // the last child. x is 10, an even number, so dots fall on even y.
  for (int y = child.Top; y < last.Bottom; ++y) {
    bool dot = y % 2 == 0 && (y < last.Top || y <= middle);
    EXPECT_EQ(bitmap->Pixel(10, y) == gray, dot) << "y " << y;
  }
  // The branch from the vertical line towards the last child's box, which lies one level further
  // right.
  for (int x = 10; x < 20; ++x) EXPECT_EQ(bitmap->Pixel(x, middle) == gray, (x + middle) % 2 == 0) << "x " << x;

  List.SetShowLines(false);
  EXPECT_EQ(Count(*Render(), {0, child.Top, 21, last.Bottom}, clGrayText), 0);
}

TEST_F(CheckListDrawTest, OnlyTheCaptionShowsTheSelectionInTheListMode) {
  List.AddCheckBox("a", "", 0, false, true, false, nullptr);
  Form.Show();
  List.SetItemIndex(0);
  std::unique_ptr<TBitmap> bitmap = Render();
  TRect row = List.ItemRect(0);
  // The first 21 pixels are the check box column, which has to keep its background when the item
  // is selected.
  EXPECT_EQ(Count(*bitmap, {0, row.Top, 21, row.Bottom}, clHighlight), 0);
  EXPECT_GT(Count(*bitmap, {21, row.Top, row.Right, row.Bottom}, clHighlight), 0);

  List.SetWantTabs(true);
  EXPECT_EQ(Count(*Render(), row, clHighlight), 0) << "WantTabs: no highlight";
}

TEST_F(CheckListDrawTest, DisabledText) {
  // The embossed text uses clBtnHighlight, which is commonly the same white as clWindow. On a
  // clWindow background the count of highlight pixels could then pass without any text drawn.
  List.SetColor(clBtnFace);
  List.AddCheckBox("abcd", "", 0, false, false, false, nullptr);
  TRect caption = List.ItemRect(0);
  // Leaves out the check box, whose edges use button colors as well and would be counted as text.
  caption.Left = 21;
  std::unique_ptr<TBitmap> listMode = Render();
  EXPECT_GT(Count(*listMode, caption, clGrayText), 0);
  EXPECT_EQ(Count(*listMode, caption, clWindowText), 0);

  List.SetWantTabs(true);
  std::unique_ptr<TBitmap> embossed = Render();
  EXPECT_GT(Count(*embossed, caption, clBtnHighlight), 0);
  EXPECT_GT(Count(*embossed, caption, clBtnShadow), 0);
  EXPECT_EQ(Count(*embossed, caption, clWindowText), 0);
}

TEST_F(CheckListDrawTest, WantTabsFocusRectangleSurroundsTheCaption) {
  List.SetWantTabs(true);
  List.AddCheckBox("abcd", "", 0, false, true, false, nullptr);
  Form.Show();
  List.SetFocus();
  List.SetItemIndex(0);
  // Around the text: one pixel outside the caption's 24 x 13 pixels at (21, 1).
  TRect frame{20, 0, 46, 15};
  TRect inside{21, 1, 45, 14};
  // Counts the pixels in the one pixel wide ring between frame and inside that differ from the
  // background. The ring has 26 * 15 - 24 * 13 = 78 pixels, and those in clWindow are subtracted.
  // The text lies in inside and does not count.
  auto framePixels = [&](const TBitmap& bitmap) {
    return frame.Width() * frame.Height() - inside.Width() * inside.Height() -
           (Count(bitmap, frame, clWindow) - Count(bitmap, inside, clWindow));
  };
  // The low word is the action and the high word the flag it applies to. Clearing UISF_HIDEFOCUS
  // shows the focus rectangle; setting it below hides it while focus and selection stay as they
  // are.
  List.Perform(WM_UPDATEUISTATE, UIS_CLEAR | (UISF_HIDEFOCUS << 16), 0);
  EXPECT_GT(framePixels(*Render()), 0);
  List.Perform(WM_UPDATEUISTATE, UIS_SET | (UISF_HIDEFOCUS << 16), 0);
  EXPECT_EQ(framePixels(*Render()), 0);
}

}  // namespace
}  // namespace controls
