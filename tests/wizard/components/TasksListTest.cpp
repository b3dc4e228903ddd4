// The task tree: which tasks it offers for the selected components, its
// group headings, when exclusive tasks become radio buttons, the initial
// checks with the previous installation's choices, and whether the tasks
// page has anything to show.
#include <gtest/gtest.h>

#include <ostream>

#include "ComponentSelectionTestSupport.h"
#include "wizard/components/EntryItem.h"

namespace wizardtest {
namespace {

using package::taCheckedFirstTimeOnly;
using package::taExclusive;
using package::taUnchecked;

// 'g' group heading, 'c' check box, 'r' radio button, per item.
std::string Kinds(controls::TNewCheckListBox& list) {
  std::string kinds;
  // The item type indexes the string directly, so this relies on the enumeration running group 0,
  // check box 1, radio button 2.
  for (int i = 0; i < list.Items().Count(); ++i) kinds += "gcr"[list.ItemType(i)];
  return kinds;
}

struct KindsCase {
  const char* Name;
  std::vector<package::TTaskEntry> Tasks;
  std::string Kinds;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name on a failure instead
// of the raw bytes of the struct.
void PrintTo(const KindsCase& c, std::ostream* os) { *os << c.Name; }

class TaskKinds : public ComponentSelectionTest, public testing::WithParamInterface<KindsCase> {};

TEST_P(TaskKinds, ExclusiveTasksAreRadioButtonsOnlyTwoOrMoreToAGroup) {
  package::TaskEntries = GetParam().Tasks;
  // The task entries have to be in place first, and Build() has to run before BuildTasksList.
  // "main" stands for the selected components; the cases leave their tasks without a component,
  // except the partner bound to "other", which is therefore left out.
  Build();
  Selection->BuildTasksList({"main"});
  EXPECT_EQ(Kinds(TasksList), GetParam().Kinds);
}

// A group is the run of tasks under one heading, and tasks without a heading form a group of their
// own. In "cgrr" x is the single exclusive task without a heading and stays a check box, while y
// and z share G and become radio buttons. The function at the end turns the case name into the
// test name, so names must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Cases, TaskKinds,
    testing::Values(
        KindsCase{"TwoWithoutHeading", {Task("x", {taExclusive}), Task("y", {taExclusive})}, "rr"},
        KindsCase{"OneWithoutHeading", {Task("x", {taExclusive}), Task("y")}, "cc"},
        KindsCase{"TwoUnderOneHeading", {Task("x", {taExclusive}, "G"), Task("y", {taExclusive}, "G")}, "grr"},
        KindsCase{"OneUnderEachHeading", {Task("x", {taExclusive}, "G1"), Task("y", {taExclusive}, "G2")}, "gcgc"},
        KindsCase{"TwoUnderAHeadingOneWithout",
                  {Task("x", {taExclusive}), Task("y", {taExclusive}, "G"), Task("z", {taExclusive}, "G")},
                  "cgrr"},
        // A task that is not offered does not make its partner a radio button.
        KindsCase{"PartnerNotOffered", {Task("x", {taExclusive}), Task("y", {taExclusive}, "", "other")}, "c"}),
    [](const testing::TestParamInfo<KindsCase>& info) { return std::string(info.param.Name); });

TEST_F(ComponentSelectionTest, TheTreeOffersTheTasksOfTheSelectedComponentsAndLanguage) {
  startup::SystemDrive = "C:";
  package::TaskEntries = {Task("always", {}, "On {sd}"), Task("ofmain", {}, "On {sd}", "main"),
                          Task("ofhelp", {}, "On {sd}", "help"), Task("german"), Task("last", {}, "Later")};
  package::TaskEntries[3].Languages = "german";
  Build();
  // The upper-case name still selects the task of "main", so component names are compared without
  // regard to case.
  Selection->BuildTasksList({"MAIN"});

  EXPECT_EQ(Captions(TasksList),
            (std::vector<std::string>{"On C:", "Task always", "Task ofmain", "Later", "Task last"}));
  // Headings carry -1, tasks their index in TaskEntries. Indexes 2 (ofhelp) and 3 (german) are
  // absent because neither is offered here, so a row number must not be used as an entry index.
  // Neighbouring tasks with the same group description share one heading.
  const std::vector<int> entries = {-1, 0, 1, -1, 4};
  for (int i = 0; i < TasksList.Items().Count(); ++i)
    EXPECT_EQ(wizard::ItemEntryIndex(TasksList.ItemObject(i)), entries[static_cast<std::size_t>(i)]) << i;
  EXPECT_FALSE(Selection->TasksListNeedsRebuild);

  // A second call replaces the rows of the first one instead of adding to them.
  Selection->BuildTasksList({"help"});
  EXPECT_EQ(Captions(TasksList),
            (std::vector<std::string>{"On C:", "Task always", "Task ofhelp", "Later", "Task last"}));
}

struct InitialCheckCase {
  const char* Name;
  package::TTaskOptions Options;
  bool PreviouslySelected;
  bool PreviouslyDeselected;
  bool Checked;
};

// A plain task starts checked unless it was declined before, and an unchecked one is checked if it
// was chosen before. With taCheckedFirstTimeOnly a task found in either previous list starts
// unchecked, even when it was chosen then.
TEST_F(ComponentSelectionTest, TasksStartCheckedAsFlaggedAndAsThePreviousInstallationChose) {
  const std::vector<InitialCheckCase> cases = {
      {"plain", {}, false, false, true},
      {"unchecked", {taUnchecked}, false, false, false},
      {"uncheckedChosenBefore", {taUnchecked}, true, false, true},
      {"declinedBefore", {}, false, true, false},
      {"firstTime", {taCheckedFirstTimeOnly}, false, false, true},
      {"firstTimeChosenBefore", {taCheckedFirstTimeOnly}, true, false, false},
      {"firstTimeDeclinedBefore", {taCheckedFirstTimeOnly}, false, true, false},
  };
  TPrevInstallValues prev;
  for (const InitialCheckCase& c : cases) {
    package::TaskEntries.push_back(Task(c.Name, c.Options));
    // A task in neither list is one the previous installation did not know, which is different
    // from a declined one.
    if (c.PreviouslySelected) prev.PrevSelectedTasks.push_back(c.Name);
    if (c.PreviouslyDeselected) prev.PrevDeselectedTasks.push_back(c.Name);
  }
  // The previous choices go in through Build(), before the rows and their checks are made.
  Build(prev);
  Selection->BuildTasksList({});

  // No task has a heading, so row i belongs to case i.
  ASSERT_EQ(TasksList.Items().Count(), static_cast<int>(cases.size()));
  for (std::size_t i = 0; i < cases.size(); ++i)
    EXPECT_EQ(TasksList.Checked(static_cast<int>(i)), cases[i].Checked) << cases[i].Name;
}

TEST_F(ComponentSelectionTest, TheTasksPageHasTasksWhenOneIsOfferedForTheComponentsSelectedNow) {
  UseTypes({Type("full"), Type("compact")});
  UseComponents({Component("main", "full compact"), Component("help", "full")});
  package::TaskEntries = {Task("ofhelp", {}, "", "help"), Task("german")};
  package::TaskEntries[1].Languages = "german";
  Build();
  // The answer comes without a BuildTasksList call, so it follows the component selection and not
  // the rows of the list. The german task does not count in either state.
  EXPECT_TRUE(Selection->TasksPageHasTasks());

  // The compact type lacks help, which takes away the only task on offer.
  ChooseType(1);
  EXPECT_FALSE(Selection->TasksPageHasTasks());
}

}  // namespace
}  // namespace wizardtest
