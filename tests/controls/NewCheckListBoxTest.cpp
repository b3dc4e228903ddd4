// The check list box's tree and state machine: levels, propagation down and
// up, grayed parents, radio groups, disabled items, group headings, items
// with content of their own, AllowGrayed, and the tree lines.
#include "controls/NewCheckListBox.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "ui/Application.h"
#include "ui/headless/HeadlessSession.h"

namespace controls {
namespace {

using namespace ui;

// One item of a tree: kind 'c' check box, 'r' radio button, 'g' group heading.
struct Item {
  char Kind;
  int Level;
  bool Checked = false;
  bool Enabled = true;
  // Passed on for check boxes only. It lets a parent stay grayed when its children are all
  // unchecked.
  bool OwnContent = false;
};

// These tests read states and not pixels or positions, so the list gets no bounds and the form is
// never shown.
class CheckListTest : public testing::Test {
 protected:
  CheckListTest() : Form(Application().CreateForm<TForm>()), List(TComponent::Create<TNewCheckListBox>(Form)) {
    List.SetParent(&Form);
  }

  void Build(const std::vector<Item>& items) {
    // The order matters, since an item's parent is the nearest item above it with a lower level.
    // Adding an item already updates its parents, so the states after Build can differ from the
    // flags given: an unchecked parent followed by a checked child ends up as "11".
    for (const Item& item : items) {
      std::string caption = "Item " + std::to_string(List.Items().Count());
      auto level = static_cast<std::uint8_t>(item.Level);
      if (item.Kind == 'c') List.AddCheckBox(caption, "", level, item.Checked, item.Enabled, item.OwnContent, nullptr);
      else if (item.Kind == 'r') List.AddRadioButton(caption, "", level, 0, item.Checked, item.Enabled, nullptr);
      else List.AddGroup(caption, "", level, nullptr);
    }
  }

  // One digit per item: 0 unchecked, 1 checked, 2 grayed.
  std::string States() const {
    std::string states;
    // Relies on the numeric values of the states: cbUnchecked 0, cbChecked 1, cbGrayed 2.
    for (int i = 0; i < List.Items().Count(); ++i) states += static_cast<char>('0' + List.State(i));
    return states;
  }

  HeadlessSession Session;
  TForm& Form;
  TNewCheckListBox& List;
};

TEST_F(CheckListTest, LevelsStartAtZeroAndGrowOneAtATime) {
  // An item can be at most one level deeper than the one before it. The first item asks for 3 and
  // gets 0, the next asks for 5 and gets 1, then 2 is allowed after 1, and going back to 0 is
  // possible at once.
  Build({{'c', 3}, {'c', 5}, {'c', 2}, {'c', 0}, {'c', 1}});
  std::vector<int> levels;
  for (int i = 0; i < List.Items().Count(); ++i) levels.push_back(List.ItemLevel(i));
  EXPECT_EQ(levels, (std::vector<int>{0, 1, 2, 0, 1}));
}

struct PropagationCase {
  const char* Name;
  std::vector<Item> Tree;
  // Checked before the change, so a mistake in the tree or in adding items is not taken for one in
  // the change itself.
  std::string Built;  // states right after adding the items
  std::function<void(TNewCheckListBox&)> Change;
  std::string Expected;
};

// GoogleTest finds this function by the type of its argument and prints the case's name with a
// failure in place of the raw bytes of the struct.
void PrintTo(const PropagationCase& c, std::ostream* os) { *os << c.Name; }

class Propagation : public CheckListTest, public testing::WithParamInterface<PropagationCase> {};

TEST_P(Propagation, StatesAfterTheChange) {
  const PropagationCase& c = GetParam();
  Build(c.Tree);
  EXPECT_EQ(States(), c.Built) << "as built";
  c.Change(List);
  EXPECT_EQ(States(), c.Expected);
}

// Captures index and checked by value, because the function returned is called long after this one
// has ended.
auto Check(int index, bool checked = true) {
  return [=](TNewCheckListBox& list) { list.SetChecked(index, checked); };
}

// Changes made one after the other.
auto Steps(std::vector<std::function<void(TNewCheckListBox&)>> steps) {
  // The closure keeps its own copy of the steps. The states in between are not compared, only
  // those after the last step.
  return [=](TNewCheckListBox& list) {
    for (const auto& step : steps) step(list);
  };
}

// A change first goes down to the enabled children, then the parents are worked out again from
// theirs. With a disabled unchecked second child, checking the parent gives "210", and checking it
// again turns the first child off, so "000". Of a group of radio buttons only one is turned on:
// the first enabled one, or the one already checked, so after Check(2) and Check(0) the tree of
// two radio buttons and a check box reads "1011". Group headings have states as well and pass them
// up.
const PropagationCase PropagationCases[] = {
    {"CheckingAParentChecksItsChildren", {{'c', 0}, {'c', 1}, {'c', 1}}, "000", Check(0), "111"},
    {"UncheckingAParentUnchecksItsChildren", {{'c', 0}, {'c', 1, true}, {'c', 1, true}}, "111", Check(0, false), "000"},
    {"OneCheckedChildMakesTheParentGrayed", {{'c', 0}, {'c', 1}, {'c', 1}}, "000", Check(1), "210"},
    {"AllChildrenCheckedMakeTheParentChecked", {{'c', 0}, {'c', 1}, {'c', 1}}, "000", Steps({Check(1), Check(2)}), "111"},
    {"GrayedGoesUpTheWholeChain", {{'c', 0}, {'c', 1}, {'c', 2}, {'c', 2}}, "0000", Check(2), "2210"},
    {"ACheckedChildAddedChecksItsParent", {{'c', 0}, {'c', 1, true}}, "11", Check(1, false), "00"},
    {"ADisabledUncheckedChildLeavesTheParentGrayed",
     {{'c', 0}, {'c', 1}, {'c', 1, false, false}}, "000", Check(0), "210"},
    {"ADisabledCheckedChildLeavesTheParentGrayedWhenUnchecking",
     {{'c', 0}, {'c', 1, true}, {'c', 1, true, false}}, "111", Check(0, false), "201"},
    {"ADisabledChildAddedCheckedMakesItsParentGrayed",
     {{'c', 0}, {'c', 1}, {'c', 1, true, false}}, "201", Check(1), "111"},
    // A click on the grayed parent asks for checked; the disabled child
    // blocks that, so it goes the other way.
    {"AGrayedParentBlockedByADisabledChildTurnsTheOtherWay",
     {{'c', 0}, {'c', 1}, {'c', 1, false, false}}, "000", Steps({Check(0), Check(0)}), "000"},
    {"CheckingADisabledItemByCodeStillPropagates", {{'c', 0}, {'c', 1, false, false}}, "00", Check(1), "11"},
    {"CheckingAParentChecksTheFirstEnabledRadioButton",
     {{'c', 0}, {'r', 1, false, false}, {'r', 1}, {'r', 1}}, "0000", Check(0), "1010"},
    {"CheckingAParentKeepsAnAlreadyCheckedRadioButton",
     {{'c', 0}, {'r', 1}, {'r', 1}, {'c', 1}}, "0000", Steps({Check(2), Check(0)}), "1011"},
    {"UncheckingAParentUnchecksItsRadioButtons", {{'c', 0}, {'r', 1}, {'r', 1}}, "000", Steps({Check(0), Check(0, false)}),
     "000"},
    {"CheckingARadioButtonUnchecksItsSiblings", {{'c', 0}, {'r', 1, true}, {'r', 1}}, "110", Check(2), "101"},
    {"CheckingARadioButtonChecksItsChildren", {{'r', 0}, {'c', 1}, {'c', 1}, {'r', 0}}, "0000", Check(0), "1110"},
    {"CheckingARadioButtonUnchecksTheChildrenOfTheOtherOne",
     {{'r', 0, true}, {'c', 1, true}, {'r', 0}}, "110", Check(2), "001"},
    // Unchecking a checked radio button by code is undone at once: a checked
    // parent always has one of its radio buttons checked.
    {"ACheckedParentKeepsARadioButtonChecked", {{'c', 0}, {'r', 1}, {'r', 1}}, "000", Steps({Check(0), Check(1, false)}),
     "110"},
    {"CheckingAChildChecksItsRadioButtonParent",
     {{'r', 0}, {'c', 1}, {'r', 0, true}}, "001", Check(1), "110"},
    {"RadioButtonsOfOneLevelUnderDifferentParentsAreApart",
     {{'c', 0}, {'r', 1, true}, {'c', 0}, {'r', 1}}, "1100", Check(3), "1111"},
    {"ARadioGroupEndsAtAnItemOfAnotherKind",
     {{'r', 0, true}, {'c', 0}, {'r', 0}}, "100", Check(2), "101"},
    {"UncheckingAllChildrenLeavesAParentWithOwnContentGrayed",
     {{'c', 0, false, true, true}, {'c', 1, true}, {'c', 1, true}}, "111", Steps({Check(1, false), Check(2, false)}), "200"},
    {"UncheckingAParentWithOwnContentUnchecksIt",
     {{'c', 0, false, true, true}, {'c', 1, true}}, "11", Check(0, false), "00"},
    {"ACheckedChildMakesAParentWithOwnContentChecked",
     {{'c', 0, false, true, true}, {'c', 1}}, "00", Check(1), "11"},
    {"AGroupHeadingChildCountsAsChecked", {{'c', 0}, {'g', 1}, {'c', 2}}, "220", Check(2), "111"},
    {"AGroupHeadingWithAnUncheckedChildGraysItsParent",
     {{'c', 0}, {'g', 1}, {'c', 2}, {'c', 2}}, "2200", Check(2), "2210"},
};

// The name becomes part of the test's name, so it may hold only letters, digits and underscores
// and has to be unique in the table.
INSTANTIATE_TEST_SUITE_P(CheckList, Propagation, testing::ValuesIn(PropagationCases),
                         [](const testing::TestParamInfo<PropagationCase>& info) { return info.param.Name; });

TEST_F(CheckListTest, AllowGrayedStopsAllPropagation) {
  // Each item is then on its own: checking the parent leaves the children at 0, and graying a
  // child leaves the parent at 1.
  List.SetAllowGrayed(true);
  Build({{'c', 0}, {'c', 1}, {'c', 1}});
  List.SetChecked(0, true);
  EXPECT_EQ(States(), "100");
  List.SetState(1, cbGrayed);
  EXPECT_EQ(States(), "120");
}

TEST_F(CheckListTest, ADisabledCheckBoxBelowARadioButtonIsRefused) {
  Build({{'r', 0}, {'c', 1}});
  // Level 2 is a child of the check box below the radio button, level 1 a direct child of the
  // radio button. Both are refused, so depth makes no difference.
  EXPECT_THROW(List.AddCheckBox("x", "", 2, false, false, false, nullptr), std::runtime_error);
  EXPECT_THROW(List.AddCheckBox("x", "", 1, false, false, false, nullptr), std::runtime_error);
  // The refused items have left nothing behind in the list.
  EXPECT_EQ(List.Items().Count(), 2);
  // Level 0 starts a new branch that is not below the radio button, so a disabled check box is
  // allowed there.
  EXPECT_NO_THROW(List.AddCheckBox("x", "", 0, false, false, false, nullptr));
}

TEST_F(CheckListTest, ItemsKeepTheirKindAndFlags) {
  TObject object;
  // Asks for checked and disabled at the same time; for a radio button the disabled flag wins.
  List.AddRadioButton("radio", "1 MB", 0, 0, true, false, &object);
  List.AddGroup("group", "", 0, nullptr);
  EXPECT_EQ(List.ItemType(0), itRadio);
  EXPECT_FALSE(List.Checked(0)) << "a disabled radio button starts unchecked";
  EXPECT_FALSE(List.ItemEnabled(0));
  EXPECT_EQ(List.ItemObject(0), &object);
  EXPECT_EQ(List.ItemSubItem(0), "1 MB");
  EXPECT_EQ(List.ItemType(1), itGroup);
  // A heading without children reads as checked, so on its own it does not gray a parent.
  EXPECT_EQ(List.State(1), cbChecked);
  EXPECT_TRUE(List.ItemEnabled(1));
}

TEST_F(CheckListTest, IndexesOutsideTheListReadDefaults) {
  Build({{'c', 0, true}});
  // Just before the first item, just past the last one, and far outside.
  for (int index : {-1, 1, 100}) {
    EXPECT_EQ(List.State(index), cbUnchecked);
    EXPECT_TRUE(List.ItemEnabled(index));
    EXPECT_EQ(List.ItemLevel(index), 0);
    EXPECT_EQ(List.ItemObject(index), nullptr);
    EXPECT_EQ(List.ItemSubItem(index), "");
  }
  // Setting a state outside the list is ignored without an error, while changing the enabled flag
  // below throws.
  List.SetChecked(5, true);
  EXPECT_EQ(States(), "1");
  EXPECT_THROW(List.SetItemEnabled(5, false), EStringListError);
}

TEST_F(CheckListTest, ItemsAddedThroughTheStringsGetAStateOfTheirOwn) {
  TObject object;
  // The list keeps its own state object for each string, also when the string is added directly.
  // The caller's object is stored beside that state and comes back through ItemObject.
  List.Items().AddObject("plain", &object);
  EXPECT_EQ(List.ItemObject(0), &object);
  EXPECT_EQ(List.ItemType(0), itGroup);
  // The plain string counts as an item of level 0, so it can be the parent of an item at level 1.
  List.AddCheckBox("child", "", 1, true, true, false, nullptr);
  EXPECT_EQ(List.ItemLevel(1), 1);
}

TEST_F(CheckListTest, CodeChangesFireNoClickCheck) {
  int clicks = 0;
  List.OnClickCheck = [&](TObject*) { ++clicks; };
  // Adding the checked child also changes its parent, and unchecking the parent below changes the
  // child. Neither the direct changes nor those passed on may fire the event.
  Build({{'c', 0}, {'c', 1, true}, {'r', 0}});
  List.SetChecked(0, false);
  List.SetState(2, cbChecked);
  EXPECT_EQ(clicks, 0);
}

TEST_F(CheckListTest, ForEachChildVisitsDirectChildrenInOrder) {
  Build({{'c', 0}, {'c', 1}, {'c', 2}, {'c', 1}, {'c', 0}});
  std::vector<std::pair<int, bool>> visited;
  auto collect = [&](int child, bool hasChildren) { visited.emplace_back(child, hasChildren); };
  // -1 stands for the root, so the items of level 0 are visited. The flag tells whether the item
  // has children of its own: item 0 has, item 4 has not.
  List.ForEachChild(-1, collect);
  EXPECT_EQ(visited, (std::vector<std::pair<int, bool>>{{0, true}, {4, false}}));
  visited.clear();
  // Item 2 is a child of item 1, so it is not visited here; it only makes the flag of item 1 true.
  List.ForEachChild(0, collect);
  EXPECT_EQ(visited, (std::vector<std::pair<int, bool>>{{1, true}, {3, false}}));
  visited.clear();
  // Without children the callback is not called at all.
  List.ForEachChild(2, collect);
  EXPECT_TRUE(visited.empty());
}

// Which levels' vertical lines pass through each item, and which items end
// their parent's line.
TEST_F(CheckListTest, TreeLinesFollowTheTree) {
  Build({{'c', 0}, {'c', 1}, {'c', 2}, {'c', 2}, {'c', 1}, {'c', 2}, {'c', 0}});
  struct Expected {
    std::string Levels;
    bool Last;
  };
  // Level 0's line runs from item 1 to item 4, the last child of item 0, and so also through items
  // 2 and 3. Item 5 is below item 4, where that line has ended, so only level 1's line is left.
  // Items of level 0 have no line and are not marked as last, not even the final one.
  const Expected expected[] = {{"", false},  {"0", false},  {"01", false}, {"01", true},
                               {"0", true},  {"1", true},   {"", false}};
  for (int i = 0; i < List.Items().Count(); ++i) {
    // The objects in Items() are the list's own states and not the callers' objects, so the cast
    // finds a TItemState for each item.
    const TItemState& state = *dynamic_cast<TItemState*>(List.Items().Objects(i));
    std::string levels;
    // The tree needs only levels 0 and 1. Looking at two more shows a line that was set too deep.
    for (int level = 0; level < 4; ++level)
      if (state.LineLevels.test(static_cast<std::size_t>(level))) levels += static_cast<char>('0' + level);
    EXPECT_EQ(levels, expected[i].Levels) << "item " << i;
    EXPECT_EQ(state.IsLastChild, expected[i].Last) << "item " << i;
  }
}

}  // namespace
}  // namespace controls
